// The driver, the crate path, helper attributes and the registry.
#include <gtest/gtest.h>

#include "driver/driver.h"
#include "entry/registry.h"
#include "testing/golden.h"

namespace memcraft {
namespace {

using testing::canon;
using testing::Expansion;

// A trait that keeps every default, to see the driver alone.
struct Probe : DerivableDefaults {
  // The one operation DerivableDefaults leaves out, so defining it is enough for `derivable<D>()`
  // to fill the whole table.
  static Result<TokenStream> ident(const DeriveItem&, TokenSlice crate_path) {
    return crate_item_path(crate_path, "Probe");
  }
};

// The same with explicit bounds read from `#[zeroable(bound = "...")]`.
struct ProbeBounds : Probe {
  // A non-null name is what makes the driver look for explicit bounds at all. On an item without
  // the attribute, read_explicit_bounds gives none and the driver goes back to adding one bound
  // per type parameter.
  static const char* explicit_bounds_attribute_name() { return "zeroable"; }
};

// Records the order of the trait's operations and fails in the one named by `fail_in`.
struct Recorder : Probe {
  // Static because the operations are plain function pointers, with no object to keep state in.
  // Both strings outlive an expansion, so a test clears or sets them before the next one.
  static inline std::string calls;
  static inline std::string fail_in;
  static Status check_attributes(const DeriveItem&, const ItemFacts&) {
    // Logged before the failure is decided, so the step that fails still appears in `calls`.
    calls += "check ";
    if (fail_in == "check") return SpannedError::call_site("check failed");
    return ok_status();
  }
  static Result<TokenStream> asserts(const DeriveItem&, const ItemFacts&, TokenSlice) {
    calls += "asserts ";
    if (fail_in == "asserts") return SpannedError::call_site("asserts failed");
    // Each operation returns tokens found nowhere else in the output, so the expected text shows
    // where the driver puts each result.
    return quote("const _: () = ();");
  }
  static Result<ImplParts> trait_impl(const DeriveItem&, const ItemFacts&) {
    calls += "impl ";
    ImplParts parts;
    // `replaces_impl` stays false, so the driver still writes the generic impl after these items.
    parts.items = quote("struct Extra;");
    parts.body = quote("type X = u8;");
    return parts;
  }
  // Not logged in `calls`; its effect is seen in the second impl of the output.
  static Option<TokenStream> implies_trait(TokenSlice crate_path) {
    return crate_item_path(crate_path, "Implied");
  }
};

// Has the shape of a derive entry, tokens in and tokens out, so testing::expand can run it with a
// test trait. An item that does not parse becomes a compile error here and never reaches the
// driver.
template <class D>
TokenStream probe_entry(TokenSlice input) {
  auto item = parse_derive_item(input);
  if (!item) return to_compile_error(item.error());
  return derive_marker_trait(derivable<D>(), std::move(item).value());
}

// The same parameters are printed in two forms. For `Foo<'a, T: Copy = u8, const N: usize = 4>`
// the impl's list keeps the bounds but drops the defaults, and the type's arguments are the bare
// names `<'a, T, N>`. The added `T: Probe` comes after the user's own `T: Default`.
TEST(Driver, GenericsFormsAndAddedBounds) {
  struct Case {
    const char* item;
    const char* want;
  };
  // With no type parameter to bound, add_trait_marker still creates a where clause. It holds no
  // predicate and must print as nothing, as the first and last cases show.
  const Case cases[] = {
      {"struct Foo { a: u8 }", "unsafe impl ::memcraft::Probe for Foo {}"},
      {"struct Foo<'a, T: Copy = u8, const N: usize = 4> where T: Default { a: &'a [T; N] }",
       "unsafe impl<'a, T: Copy, const N: usize> ::memcraft::Probe for Foo<'a, T, N> "
       "where T: Default, T: ::memcraft::Probe {}"},
      // Lifetimes first, parameter attributes kept, only type parameters bounded, in order.
      {"struct S<T, #[cfg(x)] U: ?Sized, 'b: 'a + 'c, const N: u8> (T, U);",
       "unsafe impl<'b: 'a + 'c, T, #[cfg(x)] U: ?Sized, const N: u8> ::memcraft::Probe "
       "for S<'b, T, U, N> where T: ::memcraft::Probe, U: ::memcraft::Probe {}"},
      {"enum E<T> where {}",
       "unsafe impl<T> ::memcraft::Probe for E<T> where T: ::memcraft::Probe {}"},
      {"#[memcraft(crate = \"my_lib::memcraft\")] union U { a: u8 }",
       "unsafe impl my_lib::memcraft::Probe for U {}"},
  };
  for (const Case& c : cases) {
    Expansion e = testing::expand(probe_entry<Probe>, c.item);
    // Checked before the text, so a failed expansion shows its error message and not just a
    // mismatch.
    ASSERT_FALSE(e.is_error) << c.item << ": " << e.message;
    EXPECT_EQ(e.text, canon(c.want)) << c.item;
  }
}

TEST(Driver, OperationOrderAndOutputAssembly) {
  Recorder::calls.clear();
  Recorder::fail_in.clear();
  Expansion e = testing::expand(probe_entry<Recorder>, "struct W<T>(T);");
  // The attribute checks come before any code is generated. The space at the end is the one each
  // operation appends to its own name.
  EXPECT_EQ(Recorder::calls, "check asserts impl ");
  // Asserts come first, then the extra items, the main impl with the body, and the implied impl.
  // The last one repeats `T: Probe`, not `T: Implied`, because it is given the main impl's where
  // clause.
  EXPECT_EQ(
      e.text,
      canon("const _: () = (); struct Extra; "
            "unsafe impl<T> ::memcraft::Probe for W<T> where T: ::memcraft::Probe { type X = u8; } "
            "unsafe impl<T> ::memcraft::Implied for W<T> where T: ::memcraft::Probe {}"));
  // A failure must stop the driver at once: with `fail_in` set to "asserts" the record is "check
  // asserts " and no "impl " follows. The impl step is not tried because Recorder has no failing
  // branch for it.
  for (const char* step : {"check", "asserts"}) {
    Recorder::calls.clear();
    Recorder::fail_in = step;
    e = testing::expand(probe_entry<Recorder>, "struct W;");
    EXPECT_TRUE(e.is_error);
    EXPECT_EQ(e.message, std::string(step) + " failed");
    EXPECT_EQ(Recorder::calls, std::string(step) == "check" ? "check " : "check asserts ");
  }
}

TEST(Driver, ExplicitBounds) {
  struct Case {
    const char* item;
    const char* want;
  };
  // The item's own predicates come first, then those of the attributes in order, then one per
  // field type. In `Z<T> { a: T, b: u8 }` the bound `T: Probe` comes from field `a`, not from the
  // parameter, and `b` adds `u8: Probe`. A `PhantomData<T>` field bounds that type and leaves `T`
  // alone, and a unit struct adds nothing after the user's predicates.
  const Case cases[] = {
      {"#[zeroable(bound = \"T: Copy\")] struct Z<T> { a: T, b: u8 }",
       "unsafe impl<T> ::memcraft::Probe for Z<T> where T: Copy, T: ::memcraft::Probe, u8: "
       "::memcraft::Probe {}"},
      {"#[zeroable(bound = \"\")] struct Z<T> { a: T, b: u8 }",
       "unsafe impl<T> ::memcraft::Probe for Z<T> where T: ::memcraft::Probe, u8: "
       "::memcraft::Probe {}"},
      {"#[zeroable(bound = \"T: Copy,\")] #[zeroable(bound = \"for<'a> &'a T: Default, 'static: "
       "'static\")] "
       "struct Z<T> where T: Clone;",
       "unsafe impl<T> ::memcraft::Probe for Z<T> where T: Clone, T: Copy, for<'a> &'a T: Default, "
       "'static: 'static {}"},
      {"#[zeroable(bound = \"\")] struct S<T> { a: PhantomData<T> }",
       "unsafe impl<T> ::memcraft::Probe for S<T> where PhantomData<T>: ::memcraft::Probe {}"},
      {"#[zeroable(bound = \"T: Cöpy\")] struct S<T> { a: T }",
       "unsafe impl<T> ::memcraft::Probe for S<T> where T: Cöpy, T: ::memcraft::Probe {}"},
  };
  for (const Case& c : cases) {
    Expansion e = testing::expand(probe_entry<ProbeBounds>, c.item);
    ASSERT_FALSE(e.is_error) << c.item << ": " << e.message;
    EXPECT_EQ(e.text, canon(c.want)) << c.item;
  }
  // Probe keeps the default that names no perfect-derive fields, so add_explicit_bounds can fall
  // back only on a struct's own fields and refuses the other kinds.
  Expansion e = testing::expand(probe_entry<ProbeBounds>, "#[zeroable(bound = \"\")] enum E { A }");
  EXPECT_EQ(e.message, "perfect derive is not supported for enums");
  // The error covers the trait path, and with the default crate path none of its tokens come from
  // the input.
  EXPECT_EQ(e.start_at, "<call site>");
  e = testing::expand(probe_entry<ProbeBounds>, "#[zeroable(bound = \"\")] union U { a: u8 }");
  EXPECT_EQ(e.message, "perfect derive is not supported for unions");
  // With a crate path from the attribute, the error spans the trait path from that string.
  e = testing::expand(probe_entry<ProbeBounds>,
                      "#[memcraft(crate = \"x\")] #[zeroable(bound = \"\")] union U { a: u8 }");
  // The path is `x::Probe` here. Its first token has the place of the attribute's string, while
  // the end is added by crate_item_path, so the two ends of the error differ.
  EXPECT_EQ(e.start_at, "\"x\"");
  EXPECT_EQ(e.end_at, "<call site>");
}

// The crate path is seen through `ident`: whatever stands before `::Probe` is what the driver
// passed on.
TEST(CratePath, ReadsTheLastCrateEntry) {
  struct Case {
    const char* attrs;
    const char* want;
  };
  // A later entry wins, both across attributes and inside one: `crate = "a", crate = r"c"` gives
  // `c::Probe`. A `skip` entry or an empty list changes nothing, and an attribute with a longer
  // path or another name is passed over even when its value would be an error.
  const Case cases[] = {
      {"", "::memcraft::Probe"},
      {"#[memcraft(crate = \"my_lib::memcraft\")]", "my_lib::memcraft::Probe"},
      {"#[memcraft(crate = \"::other\")]", "::other::Probe"},
      {"#[memcraft(crate = \"a\")] #[memcraft(crate = \"b\")]", "b::Probe"},
      {"#[memcraft(crate = \"a\", crate = r\"c\",)]", "c::Probe"},
      {"#[memcraft(skip)] #[memcraft()] #[memcraft(skip, crate = \"crate::m\")]",
       "crate::m::Probe"},
      // Identifiers by Unicode's rules, whether or not the item's own names use the letters.
      {"#[memcraft(crate = \"crate::größe::mc\")]", "crate::größe::mc::Probe"},
      {"#[memcraft(crate = \"r#größe\")]", "r#größe::Probe"},
      {"#[other::memcraft(crate = 5)] #[field_like(crate = \"q\")]", "::memcraft::Probe"},
  };
  for (const Case& c : cases) {
    std::string item = std::string(c.attrs) + " struct S;";
    Expansion e = testing::expand(probe_entry<Probe>, item);
    ASSERT_FALSE(e.is_error) << item << ": " << e.message;
    EXPECT_EQ(e.text, canon(std::string("unsafe impl ") + c.want + " for S {}")) << item;
  }
  // Tokens from the string carry the string's span.
  testing::SpannedSource src("#[memcraft(crate = \"a::b\")] struct S;");
  // Calls the reader directly, since the text of an expansion does not show spans.
  auto item = parse_derive_item(src.tokens);
  ASSERT_TRUE(item.ok());
  auto path = memcraft_crate_name(*item);
  ASSERT_TRUE(path.ok());
  // Holds for the `::` between the segments too, so an error anywhere in the path points at the
  // attribute's string.
  for (const TokenTree& t : *path) EXPECT_EQ(src.at(t.span), "\"a::b\"");
  // An invisible group around the value is looked through.
  TokenStream tokens = src.tokens;
  // Source text cannot spell an invisible group, so one is put in by hand. `tokens[1]` is the
  // bracket group after `#`, `attr[1]` is the parenthesised list after `memcraft`, and the last
  // token of that list is the string.
  TokenStream attr = tokens[1].stream.to_stream();
  TokenStream args = attr[1].stream.to_stream();
  args.back() = TokenTree::group(Delimiter::None, TokenStream{args.back()});
  // The lists taken out above are copies, so each changed one must be put back into the group
  // around it, from the inside out. Delimiters and spans are kept, which leaves the wrapped value
  // as the only difference.
  attr[1] = TokenTree::group(attr[1].delimiter, args, attr[1].span, attr[1].open, attr[1].close);
  tokens[1] =
      TokenTree::group(tokens[1].delimiter, attr, tokens[1].span, tokens[1].open, tokens[1].close);
  item = parse_derive_item(tokens);
  ASSERT_TRUE(item.ok());
  ASSERT_TRUE(memcraft_crate_name(*item).ok());
}

TEST(CratePath, Errors) {
  struct Case {
    const char* attrs;
    const char* message;
    const char* at;
  };
  // A value that is read but refused is reported at the call site. A fault in the entry's syntax
  // is reported at the token that does not fit, such as the `=` of `skip = 1`, or at the closing
  // parenthesis when the input ends too early.
  const Case cases[] = {
      {"#[memcraft(crate = 5)]",
       "Expected memcraft `crate` attribute to be a string: `crate = \"...\"`", "<call site>"},
      {"#[memcraft(crate = b\"x\")]",
       "Expected memcraft `crate` attribute to be a string: `crate = \"...\"`", "<call site>"},
      {"#[memcraft(crate = \"a b\")]", "Failed to parse path: \"a b\"", "<call site>"},
      {"#[memcraft(crate = \"\")]", "Failed to parse path: \"\"", "<call site>"},
      {"#[memcraft(crate = \"q\\\"\")]", "Failed to parse path: \"q\\\"\"", "<call site>"},
      // Not identifiers, or not path segments: never tokens that would not parse.
      {"#[memcraft(crate = \"a→b\")]", "Failed to parse path: \"a→b\"", "<call site>"},
      {"#[memcraft(crate = \"\\u{301}x\")]", "Failed to parse path: \"\xCC\x81x\"", "<call site>"},
      {"#[memcraft(crate = \"r#crate\")]", "Failed to parse path: \"r#crate\"", "<call site>"},
      {"#[memcraft(crate = \"_\")]", "Failed to parse path: \"_\"", "<call site>"},
      {"#[memcraft(crate = \"a::_\")]", "Failed to parse path: \"a::_\"", "<call site>"},
      {"#[memcraft(crate = \"fn\")]", "Failed to parse path: \"fn\"", "<call site>"},
      {"#[memcraft(crate = \"x\"sfx)]", "Unexpected suffix `sfx` on string literal", "<call site>"},
      {"#[memcraft(skip = 1)]", "expected `,`", "="},
      {"#[memcraft(other(x))]", "expected `,`", "("},
      {"#[memcraft(crate)]", "unexpected end of input, expected `=`", ")"},
      {"#[memcraft(crate = )]", "unexpected end of input, expected an expression", ")"},
      {"#[memcraft(\"x\")]", "expected identifier", "\"x\""},
      {"#[memcraft(crate = \"a\" \"b\")]", "expected `,`", "\"b\""},
      // The first error ends the reading.
      {"#[memcraft(crate = 1)] #[memcraft(crate = \"a b\")]",
       "Expected memcraft `crate` attribute to be a string: `crate = \"...\"`", "<call site>"},
  };
  for (const Case& c : cases) {
    std::string item = std::string(c.attrs) + " struct S;";
    Expansion e = testing::expand(probe_entry<Probe>, item);
    ASSERT_TRUE(e.is_error) << item;
    EXPECT_EQ(e.message, c.message) << item;
    EXPECT_EQ(e.start_at, c.at) << item;
  }
  // Without an argument list there is no entry to point at, so the error starts at the attribute's
  // name. Only the place is fixed here, not the wording.
  for (const char* attrs : {"#[memcraft]", "#[memcraft = \"x\"]"}) {
    Expansion e = testing::expand(probe_entry<Probe>, std::string(attrs) + " struct S;");
    EXPECT_TRUE(e.is_error) << attrs;
    EXPECT_EQ(e.start_at, "memcraft") << attrs;
  }
}

TEST(HelperAttributes, Errors) {
  // Must match the text that helper_attribute_string builds from the attribute name, the key and
  // the example `Type: Trait` given by read_explicit_bounds.
  const std::string format = "zeroable attribute must be `zeroable(bound = \"Type: Trait\")`";
  struct Case {
    const char* attrs;
    std::string message;
    const char* start;
    const char* end;
  };
  // A wrong value such as `bound = T` marks only the key, while tokens left after the value mark
  // the whole contents: two `bound` entries in one list give an error from the first `bound` to
  // `"U: Copy"`. Once the shape is right, faults inside the string mark the whole literal, suffix
  // included.
  const Case cases[] = {
      {"#[zeroable]", format, "zeroable", "zeroable"},
      {"#[zeroable = \"T: Copy\"]", format, "zeroable", "zeroable"},
      {"#[zeroable(bounds = \"T: Copy\")]", format, "bounds", "bounds"},
      {"#[zeroable(bound = T)]", format, "bound", "bound"},
      {"#[zeroable(bound = \"T: Copy\", bound = \"U: Copy\")]", format, "bound", "\"U: Copy\""},
      {"#[zeroable(bound)]", format, "bound", "bound"},
      {"#[zeroable(bound = \"T Copy\")]", "", "\"T Copy\"", "\"T Copy\""},
      {"#[zeroable(bound = \"T: Copy + ✓\")]", "invalid where predicate: unknown start of token",
       "\"T: Copy + ✓\"", "\"T: Copy + ✓\""},
      {"#[zeroable(bound = \"r#Self: Copy\")]",
       "invalid where predicate: `Self` cannot be a raw identifier", "\"r#Self: Copy\"",
       "\"r#Self: Copy\""},
      {"#[zeroable(bound = \"T: Copy\"x)]", "", "\"T: Copy\"x", "\"T: Copy\"x"},
      {"#[zeroable(bound = \"T: Copy\")] #[zeroable]", format, "zeroable", "zeroable"},
  };
  for (const Case& c : cases) {
    std::string item = std::string(c.attrs) + " struct S<T>(T);";
    Expansion e = testing::expand(probe_entry<ProbeBounds>, item);
    ASSERT_TRUE(e.is_error) << item;
    // An empty `message` means that the parser's own wording is not fixed, only the prefix put
    // before it.
    if (c.message.empty()) {
      // Searching backwards from position 0 can match only at the very start, so a result of 0
      // means that the message begins with the prefix.
      EXPECT_EQ(e.message.rfind("invalid where predicate: ", 0), 0u) << item << ": " << e.message;
    } else {
      EXPECT_EQ(e.message, c.message) << item;
    }
    EXPECT_EQ(e.start_at, c.start) << item;
    EXPECT_EQ(e.end_at, c.end) << item;
  }
  // Attributes of fields and variants are never read.
  Expansion e = testing::expand(probe_entry<ProbeBounds>,
                                "struct S { #[zeroable] #[memcraft(crate = 1)] a: u8 }");
  // Either attribute would be an error on the struct itself, so success shows that the field's
  // list was not looked at.
  EXPECT_FALSE(e.is_error) << e.message;
}

// The driver reads the attributes once, before any operation runs; an item with several faults
// still fails with the one the operations reach first (a representation that cannot be read is
// reported where the first operation needs it, after the crate path and the explicit bounds).
TEST(ItemFacts, TheFirstOfSeveralFaultsEndsTheRequest) {
  struct Case {
    DeriveEntry derive;
    const char* item;
    const char* message;
    const char* start;
  };
  // Case B shows the order: its bound is reported rather than `repr(u8, u16)`, because the driver
  // reads explicit bounds before it calls check_attributes. In case D the complaint about the
  // union wins over `packed(3)`.
  const Case cases[] = {
      {derive_pod, "#[repr(C, u8)] #[memcraft(crate = 1)] struct A { a: u8 }",
       "Expected memcraft `crate` attribute to be a string: `crate = \"...\"`", "<call site>"},
      {derive_zeroable, "#[repr(u8, u16)] #[zeroable(bound = \"not a bound\")] enum B { X }",
       "invalid where predicate: expected `:`", "\"not a bound\""},
      {derive_maybe_pod, "#[repr(packed(3))] union D { a: u8 }",
       "CheckedBitPattern can only be derived on enums and structs", "<call site>"},
      {derive_transparent, "#[repr(transparent, C)] #[transparent(u8, u16)] struct E(u8);",
       "unexpected end of input, duplicate representation hint", ")"},
      {derive_contiguous, "#[repr(i9)] enum C { X = 1 }",
       "unexpected end of input, unrecognized representation hint", ")"},
      {derive_no_uninit, "#[repr(align(3))] enum F { A(u8), B }",
       "NoUninit requires an explicit repr annotation because `repr(Rust)` doesn't have a "
       "specified type layout",
       "<call site>"},
  };
  for (const Case& c : cases) {
    Expansion e = testing::expand(c.derive, c.item);
    ASSERT_TRUE(e.is_error) << c.item;
    EXPECT_EQ(e.message, c.message) << c.item;
    EXPECT_EQ(e.start_at, c.start) << c.item;
  }
}

TEST(Registry, EveryDeriveAnswersAParseErrorWithOneCompileError) {
  // This derive's name and its entry function do not match, so the pair is checked by position.
  // Moving records in the table means changing the index here; the assert stops the test before a
  // wrong record is compared.
  ASSERT_EQ(std::string(kDerives[4].name), "CheckedBitPattern");
  EXPECT_EQ(kDerives[4].entry, &derive_maybe_pod);
  for (const DeriveRecord& d : kDerives) {
    // In turn: a struct without a name, an item that is not a type, tokens after a complete
    // struct, and no tokens at all.
    for (const char* bad : {"struct", "fn f() {}", "struct S { a: u8 } extra", ""}) {
      Expansion e = testing::expand(d.entry, bad);
      EXPECT_TRUE(e.is_error) << d.name << ": " << bad;
      EXPECT_FALSE(e.message.empty());
    }
  }
}

}  // namespace
}  // namespace memcraft
