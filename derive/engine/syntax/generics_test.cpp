// Hard items and the three forms their generics print in.
#include "syntax/generics.h"

#include <gtest/gtest.h>

#include "syntax/parser.h"
#include "testing/golden.h"

namespace memcraft {
namespace {

using testing::canon;
using testing::test_text;

// Parses each item and compares its three printed forms as text. The item's source is attached to
// each failure, so a broken row can be told from the others.
TEST(GenericsForms, HardItems) {
  struct Case {
    const char* item;
    const char* impl_form;
    const char* ty_form;
    const char* where_form;
  };
  // Among the edge cases: a `where` without predicates prints nothing, and the brace group of
  // fields after a where clause must end the clause rather than join its last predicate.
  const Case cases[] = {
      {"struct S;", "", "", ""},
      {"struct S<T>(T) where;", "<T>", "<T>", ""},
      // `>>` split across tokens, defaults dropped, lifetimes first.
      {"struct S<T: Iterator<Item = Vec<u8>>, 'a: 'b + 'static, 'b, const N: usize = { 1 + 2 }>(T, "
       "&'a [u8; N]);",
       "<'a: 'b + 'static, 'b, T: Iterator<Item = Vec<u8>>, const N: usize>", "<'a, 'b, T, N>", ""},
      {"pub(in crate::a) struct S<#[cfg(x)] T: ?Sized + for<'a> Fn(&'a u8) -> u8 = dyn Fn(&u8) -> "
       "u8> "
       "where for<'a> &'a T: Copy, <T as Tr>::A: Default, 'static: 'static, { x: Box<T> }",
       "<#[cfg(x)] T: ?Sized + for<'a> Fn(&'a u8) -> u8>", "<T>",
       "where for<'a> &'a T: Copy, <T as Tr>::A: Default, 'static: 'static"},
      {"enum E<const B: bool = true, X = <u8 as Tr>::Out> { A = f::<X, 1>(2), B(fn(u8, ...) -> !) "
       "}",
       "<const B: bool, X>", "<B, X>", ""},
      {"union U<'a, T: 'a + Copy> where T: Clone { a: &'a T, b: m!(T) }", "<'a, T: 'a + Copy>",
       "<'a, T>", "where T: Clone"},
  };
  for (const Case& c : cases) {
    testing::SpannedSource src(c.item);
    auto item = parse_derive_item(src.tokens);
    // Stops the test here, because `item->` below needs a parsed value; the EXPECTs let later rows
    // run.
    ASSERT_TRUE(item.ok()) << c.item << ": " << item.error().message;
    GenericsForms forms = print_generics(item->generics);
    EXPECT_EQ(test_text(forms.impl_generics), canon(c.impl_form)) << c.item;
    EXPECT_EQ(test_text(forms.ty_generics), canon(c.ty_form)) << c.item;
    EXPECT_EQ(test_text(forms.where_clause), canon(c.where_form)) << c.item;
  }
}

// Checks that the names in the `<...>` list still point at the user's source, not at the call
// site.
TEST(GenericsForms, ParameterNamesKeepTheirSpans) {
  testing::SpannedSource src("struct S<'a, T, const N: usize>(&'a [T; N]);");
  auto item = parse_derive_item(src.tokens);
  ASSERT_TRUE(item.ok());
  std::string names;
  // The brackets and commas are made by the printer and carry the call site, so this filter leaves
  // the copied tokens.
  for (const TokenTree& t : ty_generics(item->generics))
    if (t.span != kCallSite) names += src.at(t.span) + " ";
  // A lifetime is two tokens, hence `'` and `a` apart.
  EXPECT_EQ(names, "' a T N ");
}

}  // namespace
}  // namespace memcraft
