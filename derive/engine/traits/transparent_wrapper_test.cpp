// `#[derive(TransparentWrapper)]`.
#include "traits/transparent_wrapper.h"

#include <gtest/gtest.h>

#include "testing/item_fixtures.h"
#include "tokens/print.h"

namespace memcraft {
namespace {

using testing::canon;

// The expected check for an item with generic parameters. `generics` and `where` are pasted twice,
// on the probe struct and on `check`, because each is an item of its own and must declare what its
// types mention. `others` is the comma-separated list of the remaining field types, and `checks`
// holds one finished `assert_zeroable` call for each of them, in the same order.
std::string assertion(const std::string& generics, const std::string& wrapped,
                      const std::string& others, const std::string& where,
                      const std::string& checks) {
  // The wrapped type appears only inside `PhantomData`, next to a `u8`: the probe's first field
  // has size 1 whatever the wrapped type is, so the answer does not depend on a size unknown for a
  // generic type.
  return "const _: () = { #[repr(transparent)] #[allow(clippy::multiple_bound_locations)] "
         "struct AssertWrappedIsWrapped " +
         generics + " ((::core::primitive::u8, ::core::marker::PhantomData<" + wrapped + ">), " +
         others + ") " + where +
         "; fn assert_zeroable<Z: ::memcraft::Zeroable>() {} "
         "#[allow(clippy::multiple_bound_locations)] fn check " +
         generics + " () " + where + " { " + checks + " } };";
}

// The check of an item without generic parameters: a trivial wrapped type needs a trivial item.
std::string layout_assertion(const std::string& name, const std::string& wrapped,
                             const std::string& checks, const std::string& crate = "::memcraft",
                             const std::string& param = "Z") {
  // The condition reads as "wrapped not trivial, or item trivial". For `u8` in `S` the left half
  // is true and the check passes at once. For a wrapped `()` beside a `u32` it is `!true ||
  // false`, which fails with the message. The `use ... as _` brings the trait into scope without a
  // name, so a type without a known size can still find an `IS_TRIVIAL`.
  return "const _: () = { #[allow(unused_imports)] use " + crate +
         "::derive::UnsizedLayout as _; "
         "::core::assert!(!" +
         crate + "::derive::Layout::<" + wrapped + ">::IS_TRIVIAL || " + crate +
         "::derive::Layout::<" + name +
         ">::IS_TRIVIAL, \"derive(TransparentWrapper): the wrapped type is "
         "zero-sized with alignment 1 but the struct is not; a transparent struct needs at most "
         "one field "
         "with non-trivial size or alignment, and it must be the wrapped field\"); "
         "fn assert_zeroable<" +
         param + ": " + crate +
         "::Zeroable>() {} "
         "#[allow(clippy::multiple_bound_locations)] fn check () { " +
         checks + " } };";
}

// Compares whole expansions, the check followed by the impl. Only the macro's output is tested: an
// item such as `S { a: u32, b: u16 }` has two fields with a size, which the compiler would refuse
// as transparent, yet it expands normally.
TEST(TransparentWrapper, Output) {
  struct Case {
    const char* item;
    std::string want;
  };
  // In the case with five attributes, `[u8; 4]` loses its brackets and `u8; 4` is no type, the
  // bare and the `=` forms are not lists, and `(u16)` is taken before `(u32)` is reached. So `b`
  // is the wrapped field and `a: u32` the one that needs `Zeroable`. In the cases with a crate
  // path of their own the probe is written out in full, since it is declared in the expansion;
  // with the path `Z` the parameter becomes `Z_`, or `Z::Zeroable` would be looked up in the
  // parameter.
  const Case cases[] = {
      // A lone field is the wrapped one: there is nothing to check.
      {"#[repr(transparent)] struct W(u32);",
       "unsafe impl ::memcraft::TransparentWrapper<u32> for W {}"},
      {"#[repr(transparent)] struct W<T>(T);",
       "unsafe impl<T> ::memcraft::TransparentWrapper<T> for W<T> {}"},
      {"#[repr(transparent)] #[transparent(u8)] struct W { only: u8 }",
       "unsafe impl ::memcraft::TransparentWrapper<u8> for W {}"},
      // The assertions are proved under the impl's own where clause, the user's: a bound they
      // assumed beyond it (`X: TransparentWrapper<u16>`) could make a field type Zeroable for
      // them that is not for every type the impl covers.
      {"#[repr(transparent)] #[transparent(u16)] struct T<X> where X: Copy { inner: u16, extra: "
       "PhantomData<X> }",
       assertion("<X>", "u16", "PhantomData<X>", "where X: Copy",
                 "assert_zeroable::<PhantomData<X>>();") +
           "unsafe impl<X> ::memcraft::TransparentWrapper<u16> for T<X> where X: Copy {}"},
      // The wrapped field may stand anywhere; the others keep declaration order.
      {"#[repr(transparent)] #[transparent(Vec<u8>)] struct S { a: (), b: Vec<u8>, c: [u8; 0] }",
       layout_assertion("S", "Vec<u8>", "assert_zeroable::<()>(); assert_zeroable::<[u8; 0]>();") +
           "unsafe impl ::memcraft::TransparentWrapper<Vec<u8>> for S {}"},
      // The first attribute that names a type wins; one that names none is skipped.
      {"#[repr(transparent)] #[transparent([u8; 4])] #[transparent] #[transparent = \"u8\"] "
       "#[transparent(u16)] #[transparent(u32)] struct S { a: u32, b: u16 }",
       layout_assertion("S", "u16", "assert_zeroable::<u32>();") +
           "unsafe impl ::memcraft::TransparentWrapper<u16> for S {}"},
      {"#[repr(transparent)] #[transparent[(u16)]] struct S { a: u16, b: () }",
       layout_assertion("S", "u16", "assert_zeroable::<()>();") +
           "unsafe impl ::memcraft::TransparentWrapper<u16> for S {}"},
      // `Self` in a copied type or predicate means the item; the checker's parameter is named
      // after nothing in the crate path.
      {"#[repr(transparent)] #[transparent(u8)] struct S<T> where Self: Sized { a: u8, b: "
       "PhantomData<(Self, T)> }",
       assertion("<T>", "u8", "PhantomData<(S<T>, T)>", "where S<T>: Sized",
                 "assert_zeroable::<PhantomData<(S<T>, T)>>();") +
           "unsafe impl<T> ::memcraft::TransparentWrapper<u8> for S<T> where Self: Sized {}"},
      {"#[memcraft(crate = \"Z\")] #[repr(transparent)] #[transparent(u8)] struct W(u8, ());",
       "const _ : () = {struct Layout < Z_ : ? : : core : : marker : : Sized > (: : core : : "
       "marker : : PhantomData < Z_ >) ; impl < Z_ > Layout < Z_ > {const IS_TRIVIAL : : : core : "
       ": primitive : : bool = : : core : : mem : : size_of : : < Z_ > () = = 0 & & : : core : : "
       "mem : : align_of : : < Z_ > () = = 1 ;} trait UnsizedLayout {const IS_TRIVIAL : : : core : "
       ": primitive : : bool = false ;} impl < Z_ : ? : : core : : marker : : Sized > "
       "UnsizedLayout for Layout < Z_ > {} : : core : : assert ! (! Layout : : < u8 > : : "
       "IS_TRIVIAL | | Layout : : < W > : : IS_TRIVIAL , \"derive(TransparentWrapper): the wrapped "
       "type is zero-sized with alignment 1 but the struct is not; a transparent struct needs at "
       "most one field with non-trivial size or alignment, and it must be the wrapped field\") ; "
       "fn assert_zeroable < Z_ : Z : : Zeroable > () {} # [allow (clippy : : "
       "multiple_bound_locations)] fn check () {assert_zeroable : : < () > () ;}} ; unsafe impl Z "
       ": : TransparentWrapper < u8 > for W {}"},
      {"#[memcraft(crate = \"m\")] #[repr(transparent)] #[transparent(u8)] struct W(u8, ());",
       "const _ : () = {struct Layout < Z : ? : : core : : marker : : Sized > (: : core : : marker "
       ": : PhantomData < Z >) ; impl < Z > Layout < Z > {const IS_TRIVIAL : : : core : : "
       "primitive : : bool = : : core : : mem : : size_of : : < Z > () = = 0 & & : : core : : mem "
       ": : align_of : : < Z > () = = 1 ;} trait UnsizedLayout {const IS_TRIVIAL : : : core : : "
       "primitive : : bool = false ;} impl < Z : ? : : core : : marker : : Sized > UnsizedLayout "
       "for Layout < Z > {} : : core : : assert ! (! Layout : : < u8 > : : IS_TRIVIAL | | Layout : "
       ": < W > : : IS_TRIVIAL , \"derive(TransparentWrapper): the wrapped type is zero-sized with "
       "alignment 1 but the struct is not; a transparent struct needs at most one field with "
       "non-trivial size or alignment, and it must be the wrapped field\") ; fn assert_zeroable < "
       "Z : m : : Zeroable > () {} # [allow (clippy : : multiple_bound_locations)] fn check () "
       "{assert_zeroable : : < () > () ;}} ; unsafe impl m : : TransparentWrapper < u8 > for W {}"},
      // `Self` stands for the item in the check of a non-generic item too.
      {"#[repr(transparent)] #[transparent(u8)] struct S { a: u8, b: PhantomData<Self> }",
       layout_assertion("S", "u8", "assert_zeroable::<PhantomData<S>>();") +
           "unsafe impl ::memcraft::TransparentWrapper<u8> for S {}"},
  };
  for (const Case& c : cases) {
    testing::Expansion e = testing::expand(derive_transparent, c.item);
    // Stops at the first refused item, whose text would not be an expansion.
    ASSERT_FALSE(e.is_error) << c.item << ": " << e.message;
    // Only `want` is passed through `canon`, so `e.text` has to arrive in that spacing already.
    EXPECT_EQ(e.text, canon(c.want)) << c.item;
  }
}

// Calls the helper directly on what stands between the attribute's delimiters, without an item
// around it.
TEST(TransparentWrapper, TypeFromAttributeContents) {
  // A group with no visible delimiter cannot be written in source text, so it is built by hand;
  // `lex` alone would give the bare `u16`.
  const TokenStream u16_in_invisible{TokenTree::group(Delimiter::None, lex("u16").value())};
  struct Case {
    TokenStream contents;
    // Null when the contents name no type.
    const char* want;
  };
  // Groups are peeled while the first token is one, and each must be alone at its level.
  // `[{(u16)}]` loses three layers and leaves `u16`. `(u16) x` stops at once, as two tokens stand
  // side by side. `(u8, u16)` is peeled to `u8, u16`, which is not one type, and `()` to nothing,
  // so tuples cannot be named either. `&'a [T]` begins with `&`, so its brackets are left in
  // place.
  const Case cases[] = {
      {lex("u16").value(), "u16"},
      {lex("(u16)").value(), "u16"},
      {lex("[{(u16)}]").value(), "u16"},
      {u16_in_invisible, "u16"},
      {lex("&'a [T]").value(), "& 'a [T]"},
      // A leading group is unwrapped, so a type that starts with one cannot be named.
      {lex("[u8; 4]").value(), nullptr},
      {lex("(u8, u16)").value(), nullptr},
      {lex("(u16) x").value(), nullptr},
      {lex("u16, u8").value(), nullptr},
      {lex("").value(), nullptr},
      {lex("()").value(), nullptr},
      {lex("1").value(), nullptr},
  };
  for (const Case& c : cases) {
    Option<TokenStream> ty = get_wrapped_type_from_stream(c.contents);
    if (c.want) {
      // Must stop the test on failure, because the next line dereferences `ty`.
      ASSERT_TRUE(ty) << to_string(c.contents);
      // `to_string` prints tokens in its own spacing, which is why `&'a [T]` is expected as `& 'a
      // [T]`.
      EXPECT_EQ(to_string(*ty), c.want);
    } else {
      EXPECT_FALSE(ty) << to_string(c.contents);
    }
  }
}

// The item is lexed with nothing after `b:`, which is fine for a lexer, and the missing type is
// then added as a token group. If the group counted as a different type, no field would match
// `u16` and the derive would report that it must have one field of the wrapped type.
TEST(TransparentWrapper, FieldsMatchTokenWise) {
  // A field type that arrives in an invisible group (from a macro's `$t:ty`) is the same tokens.
  TokenStream item = lex("#[repr(transparent)] #[transparent(u16)] struct S { a: (), b: }").value();
  // The braces with the fields are the last token of the item. This is a reference into `item`, so
  // the assignment to `body` below changes the item itself.
  TokenTree& body = item.back();
  // A separate stream to append to; the group is rebuilt from it afterwards.
  TokenStream fields = body.stream.to_stream();
  fields.push_back(TokenTree::group(Delimiter::None, lex("u16").value()));
  // Delimiter and spans are carried over, so the field list differs from the lexed one only by the
  // added type.
  body = TokenTree::group(body.delimiter, fields, body.span, body.open, body.close);
  // Called on tokens directly, since passing text would lose the invisible group.
  TokenStream out = derive_transparent(item);
  // `b` is found to be the wrapped field, so `()` is the only type left for the `Zeroable` check.
  EXPECT_EQ(testing::test_text(out),
            canon(layout_assertion("S", "u16", "assert_zeroable::<()>();") +
                  "unsafe impl ::memcraft::TransparentWrapper<u16> for S {}"));
}

TEST(TransparentWrapper, Errors) {
  // Being a struct is settled first: the enum and the union below have the right representation,
  // and the union even names a type, yet both get this message.
  const std::string structs_only =
      "deriving this trait is only supported for structs @ <call site>";
  // Expected whenever the attributes name no type and the field count is not exactly one, so also
  // for `struct S;` and `struct S {}`, which have no field to fall back on.
  const std::string needs_attr =
      "when deriving TransparentWrapper for a struct with more than one field, you need to specify "
      "the "
      "transparent field using #[transparent(T)] @ <call site>";
  const std::string repr =
      "TransparentWrapper requires the struct to be #[repr(transparent)] @ <call site>";
  // Expected when no field has the wanted tokens: `u16` and `::core::primitive::u16` are the same
  // type but print differently.
  const std::string one_field =
      "TransparentWrapper must have one field of the wrapped type @ <call site>";
  // Expected when the attribute's type matches a second field, as with `a: u16, b: u16`.
  const std::string one_field_explicit =
      "TransparentWrapper must have one field of the wrapped type. The type given in "
      "`#[transparent(Type)]` "
      "must match tokenwise with the type in the struct definition, not just be the same type. You "
      "may be "
      "able to use a type alias to work around this limitation. @ <call site>";
  struct Case {
    const char* item;
    std::string want;
  };
  // The representation messages are reached only by items whose wrapped type is already known,
  // which is why those cases have a single field.
  const Case cases[] = {
      {"#[repr(transparent)] enum E { A(u8) }", structs_only},
      {"#[repr(transparent)] #[transparent(u8)] union U { a: u8 }", structs_only},
      // The wrapped type is looked for before the representation.
      {"#[repr(transparent)] struct T<X> { inner: u16, extra: PhantomData<X> }", needs_attr},
      {"struct T { a: u16, b: () }", needs_attr},
      {"#[repr(transparent)] struct S;", needs_attr},
      {"#[repr(transparent)] struct S {}", needs_attr},
      {"#[repr(transparent)] #[transparent([u8; 4])] struct S { a: [u8; 4], b: () }", needs_attr},
      {"#[repr(C)] struct W(u32);", repr},
      {"struct W(u32);", repr},
      {"#[repr(packed)] struct W(u32);", repr},
      {"#[repr(transparent)] #[repr(C)] struct W(u32);",
       "conflicting representation hints @ <call site>"},
      {"#[repr(transparent)] #[transparent(u16)] struct S(::core::primitive::u16);", one_field},
      {"#[repr(transparent)] #[transparent(u16)] struct S { a: u8, b: () }", one_field},
      {"#[repr(transparent)] #[transparent(u16)] struct S { a: u16, b: u16 }", one_field_explicit},
  };
  for (const Case& c : cases) {
    // Keeps going after a mismatch, and the item's source is printed to tell the cases apart.
    EXPECT_EQ(testing::describe(testing::expand(derive_transparent, c.item)), c.want) << c.item;
  }
}

}  // namespace
}  // namespace memcraft
