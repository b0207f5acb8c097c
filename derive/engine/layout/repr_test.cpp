// Reading, merging and printing `#[repr(...)]`.
#include "layout/repr.h"

#include <gtest/gtest.h>

#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

using testing::canon;
using testing::ParsedItem;
using testing::test_text;

// Each row is read, merged and printed, and the result compared with the canonical attribute; then
// the span of every printed token is checked.
TEST(Repr, ReadsMergesAndPrintsCanonically) {
  struct Case {
    const char* attrs;
    const char* printed;
  };
  // The rows fix the merging rules: the last packing in an attribute wins, the largest alignment
  // wins within one attribute or across several, and commas between hints are optional. The
  // printed order is kind, packing, alignment, whatever the order in the source.
  const Case cases[] = {
      {"", "#[repr()]"},
      {"#[repr()]", "#[repr()]"},
      {"#[repr(C)]", "#[repr(C)]"},
      {"#[repr(transparent)]", "#[repr(transparent)]"},
      {"#[repr(i64)]", "#[repr(i64)]"},
      {"#[repr(usize,)]", "#[repr(usize)]"},
      {"#[repr(C, u8)]", "#[repr(C, u8)]"},
      {"#[repr(u8, C)]", "#[repr(C, u8)]"},
      {"#[repr(C u8)]", "#[repr(C, u8)]"},
      {"#[repr(C)] #[repr(packed)]", "#[repr(C, packed(1))]"},
      {"#[repr(packed)]", "#[repr(packed(1))]"},
      {"#[repr(packed(2), packed(4))]", "#[repr(packed(4))]"},
      {"#[repr(packed(4), packed)]", "#[repr(packed(1))]"},
      {"#[repr(packed(2u8))]", "#[repr(packed(2))]"},
      {"#[repr(align(4), align(16))]", "#[repr(align(16))]"},
      {"#[repr(align(16))] #[repr(align(4))]", "#[repr(align(16))]"},
      {"#[repr(align(0x10))]", "#[repr(align(16))]"},
      {"#[repr(align(8), C)]", "#[repr(C, align(8))]"},
      {"#[repr(C, packed(2), align(8))]", "#[repr(C, packed(2), align(8))]"},
      {"#[repr(align(8))] #[repr(packed(2))] #[repr(u16)]", "#[repr(u16, packed(2), align(8))]"},
      // Only the single identifier `repr` is read.
      {"#[doc = \"repr(u8)\"] #[a::repr(u8)] #[zeroable(bound = \"\")] #[repr(C)]", "#[repr(C)]"},
  };
  for (const Case& c : cases) {
    // The attributes need an item to stand on; `get_repr` sees only the attributes, so a unit
    // struct will do for every row.
    ParsedItem p(std::string(c.attrs) + " struct S;");
    ASSERT_EQ(p.parse_error, "") << c.attrs;
    auto repr = get_repr(p.item.attrs);
    ASSERT_TRUE(repr.ok()) << c.attrs << ": " << p.describe(repr.error());
    TokenStream printed = repr->print();
    EXPECT_EQ(to_string(printed), canon(c.printed)) << c.attrs;
    // Printed tokens are ours, not copies of the source.
    Vec<TokenSlice> pending{printed};
    // A work list reaches the nested groups. In `#[repr(packed(1))]` the `1` lies three groups
    // deep, so looking at the top level alone would check little more than the `#`.
    while (!pending.empty()) {
      // Taken out by value before the pop, because the pushes below change `pending` while `s` is
      // still being walked.
      TokenSlice s = pending.back();
      pending.pop_back();
      for (const TokenTree& t : s) {
        EXPECT_EQ(t.span, kCallSite) << c.attrs;
        if (t.is_group()) pending.push_back(t.stream);
      }
    }
  }
}

// Checks the keyword table against the enum in both directions, then what counts as equal, then a
// merge of two attributes.
TEST(Repr, KindsAndIntegers) {
  const char* names[] = {"u8",  "i8",  "u16",  "i16",  "u32",   "i32",
                         "u64", "i64", "i128", "u128", "usize", "isize"};
  // The names are written out again in the enum's order, so each position is also the expected
  // enum value. Swapping `i128` and `u128` in the table alone would fail here.
  for (int i = 0; i < 12; ++i) {
    auto kind = integer_repr_from(names[i]);
    ASSERT_TRUE(kind) << names[i];
    EXPECT_EQ(static_cast<int>(*kind), i);
    EXPECT_STREQ(integer_repr_name(*kind), names[i]);
    EXPECT_TRUE(print_integer_repr(*kind).is_ident(names[i]));
  }
  // The match is exact: wrong case, an unknown width, empty text and a trailing space are refused,
  // and so is `C`, which is a valid hint but not an integer.
  for (const char* bad : {"U8", "u9", "", "C", "u8 "}) EXPECT_FALSE(integer_repr_from(bad)) << bad;

  EXPECT_EQ(Repr::integer_of(IntegerRepr::I64).as_integer(), IntegerRepr::I64);
  // The value carries U8, yet only a plain integer kind is reported.
  EXPECT_FALSE(Repr::c_with_integer(IntegerRepr::U8).as_integer());
  // `Repr::c()` fills `integer` with U8 as well; that filler must not come out as an integer kind.
  EXPECT_FALSE(Repr::c().as_integer());
  // The same integer under different kinds is unequal, and so is the same kind with different
  // integers.
  EXPECT_NE(Repr::integer_of(IntegerRepr::U8), Repr::c_with_integer(IntegerRepr::U8));
  EXPECT_NE(Repr::integer_of(IntegerRepr::U8), Repr::integer_of(IntegerRepr::I8));
  EXPECT_EQ(Repr::c_with_integer(IntegerRepr::U16), Repr::c_with_integer(IntegerRepr::U16));

  // The two attributes do not conflict, since one gives only the kind and the other only the
  // packing.
  ParsedItem p("#[repr(u8, C)] #[repr(packed(2))] enum E { A }");
  auto repr = get_repr(p.item.attrs);
  ASSERT_TRUE(repr.ok());
  EXPECT_EQ(repr->repr, Repr::c_with_integer(IntegerRepr::U8));
  EXPECT_EQ(repr->packed, 2u);
  // An alignment that no attribute gives stays empty and does not become 1 or 0.
  EXPECT_FALSE(repr->align);
}

// Each row pairs attributes with the expected message and, after the `@`, the place it points to.
TEST(Repr, Errors) {
  // Starts the message when the parser has no token left, that is, when the offending hint or word
  // was the last one before the closing parenthesis.
  const std::string eoi = "unexpected end of input, ";
  struct Case {
    const char* attrs;
    std::string want;
  };
  // Conflicts between attributes are found while merging and sit at the call site; the others
  // point into the source. In `C, transparent, u8` the clash is seen once `transparent` is
  // consumed, so the error stands at the second comma, written `,#2`.
  const Case cases[] = {
      {"#[repr(C)] #[repr(u8)]", "conflicting representation hints @ <call site>"},
      {"#[repr(transparent)] #[repr(C)]", "conflicting representation hints @ <call site>"},
      {"#[repr(packed)] #[repr(packed(2))]", "conflicting representation hints @ <call site>"},
      // At the token after the offending hint, or at the closing parenthesis when it is last.
      {"#[repr(C, C)]", eoi + "duplicate representation hint @ )"},
      {"#[repr(u8, i16)]", eoi + "duplicate representation hint @ )"},
      {"#[repr(C, u8, C)]", eoi + "duplicate representation hint @ )"},
      {"#[repr(C, transparent, u8)]", "duplicate representation hint @ ,#2"},
      {"#[repr(u8 u8 packed)]", "duplicate representation hint @ packed"},
      {"#[repr(Rust)]", eoi + "unrecognized representation hint @ )"},
      {"#[repr(simd)]", eoi + "unrecognized representation hint @ )"},
      {"#[repr(U8)]", eoi + "unrecognized representation hint @ )"},
      {"#[repr(simd, C)]", "unrecognized representation hint @ ,"},
      {"#[repr(C, foo(1))]", "unrecognized representation hint @ (#2"},
      // The attribute parser's own errors, at the offending token.
      {"#[repr(1)]", "expected identifier @ 1"},
      {"#[repr(C, crate)]", "expected identifier @ crate"},
      {"#[repr(C(1))]", "expected identifier @ (#2"},
      {"#[repr(align)]", eoi + "expected parentheses @ )"},
      {"#[repr(align = 4)]", "expected parentheses @ ="},
      {"#[repr(align())]", eoi + "expected integer literal @ )"},
      {"#[repr(align(x))]", "expected integer literal @ x"},
      {"#[repr(align(4, 8))]", "unexpected token @ ,"},
      {"#[repr(packed(4294967296))]", "number too large to fit in target type @ 4294967296"},
      {"#[repr(packed(\"2\"))]", "expected integer literal @ \"2\""},
      {"#[repr]", "expected attribute arguments in parentheses: #[repr(...)] @ repr"},
      {"#[repr = \"C\"]", "expected parentheses: #[repr(...)] @ ="},
      // The first error ends the reading.
      {"#[repr(Rust)] #[repr(C)] #[repr(u8)]", eoi + "unrecognized representation hint @ )"},
  };
  for (const Case& c : cases) {
    ParsedItem p(std::string(c.attrs) + " struct S;");
    ASSERT_EQ(p.parse_error, "") << c.attrs;
    auto repr = get_repr(p.item.attrs);
    // The placeholder keeps `error()` from being called on a success, and a row that is wrongly
    // accepted then fails with readable text.
    EXPECT_EQ(repr.ok() ? "<no error>" : p.describe(repr.error()), c.want) << c.attrs;
  }
}

// A declarative macro's `$r:meta` (or `$n:literal`) arrives in an invisible group, which
// reads as its contents; errors still point at the offending token.
TEST(Repr, HintsInInvisibleGroups) {
  // Invisible delimiters have no spelling in source text, so these rows are built token by token
  // instead of being parsed.
  auto invisible = [](TokenStream inner) {
    return TokenTree::group(Delimiter::None, std::move(inner));
  };
  // Identifiers start at 5 and the parentheses below close at 9, so an expected position tells
  // whether an error points at a token or at the end of the list.
  auto ident = [](const char* name) { return TokenTree::ident(name, 5); };
  auto parens = [](TokenStream inner) {
    return TokenTree::group(Delimiter::Parenthesis, std::move(inner), 6, 6, 9);
  };
  struct Case {
    TokenStream args;
    // The printed attribute if the row is accepted, otherwise the message and its start position.
    std::string want;
  };
  // The groups appear around a whole hint, around only the number, nested in each other, and
  // empty, which reads as no hint at all. Two groups side by side without a comma still count as
  // two hints.
  const Case cases[] = {
      {{invisible({ident("packed")})}, "#[repr(packed(1))]"},
      {{ident("C"), TokenTree::punct(','), invisible({ident("packed")})}, "#[repr(C, packed(1))]"},
      {{invisible({ident("align"), parens({TokenTree::literal("8")})})}, "#[repr(align(8))]"},
      {{ident("align"), parens({invisible({TokenTree::literal("4")})})}, "#[repr(align(4))]"},
      {{invisible({invisible({ident("u8")})}), TokenTree::punct(','), ident("C")},
       "#[repr(C, u8)]"},
      {{invisible({})}, "#[repr()]"},
      {{invisible({ident("simd")})},
       "unexpected end of input, unrecognized representation hint @ 9"},
      {{invisible({ident("C")}), invisible({ident("C")})},
       "unexpected end of input, duplicate representation hint @ 9"},
      {{invisible({TokenTree::literal("1", 5)})}, "expected identifier @ 5"},
  };
  for (const Case& c : cases) {
    // Only the path, the form and the arguments are filled in, the parts `get_repr` needs to read
    // a list attribute.
    Attribute attr;
    attr.path = frozen(TokenStream{TokenTree::ident("repr")});
    attr.form = AttrForm::List;
    attr.args = parens(c.args);
    auto repr = get_repr({attr});
    std::string got =
        repr ? test_text(repr->print())
             : std::string(repr.error().message) + " @ " + std::to_string(repr.error().start);
    // Only a printed attribute is put in canonical form; an error message is compared as it
    // stands.
    EXPECT_EQ(got, repr ? canon(c.want) : c.want) << test_text(c.args);
  }
}

}  // namespace
}  // namespace memcraft
