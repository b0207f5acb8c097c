// `ByteEq`'s impls.
#include <gtest/gtest.h>

#include "entry/registry.h"
#include "testing/golden.h"

namespace memcraft {
namespace {

using testing::canon;
using testing::Expansion;

TEST(ByteEq, ComparesTheBytesUnderTheItemsOwnGenerics) {
  // Without parameters there is no where clause, and the `char` and `f32` fields draw no check or
  // error here.
  Expansion e = testing::expand(derive_byte_eq, "struct P { a: u32, b: char, c: f32 }");
  EXPECT_EQ(e.text, canon("impl ::core::cmp::PartialEq for P { #[inline] #[must_use] fn eq(&self, "
                          "other: &Self) -> ::core::primitive::bool "
                          "{ ::memcraft::bytes_of(self) == ::memcraft::bytes_of(other) } } "
                          "impl ::core::cmp::Eq for P {}"));
  // A const parameter alone is enough to add the `Self` bound. It follows the user's own predicate
  // in both impls, and the parameter is declared as `const N: usize` after `impl` but passed as
  // plain `N` to `Test`.
  e = testing::expand(derive_byte_eq,
                      "struct Test<const N: usize> where [u32; N]: Copy { a: [u32; N] }");
  EXPECT_EQ(e.text,
            canon("impl<const N: usize> ::core::cmp::PartialEq for Test<N> where [u32; N]: Copy, "
                  "Self: ::memcraft::NoUninit { "
                  "#[inline] #[must_use] "
                  "fn eq(&self, other: &Self) -> ::core::primitive::bool { "
                  "::memcraft::bytes_of(self) == ::memcraft::bytes_of(other) } } "
                  "impl<const N: usize> ::core::cmp::Eq for Test<N> where [u32; N]: Copy, Self: "
                  "::memcraft::NoUninit {}"));
}

}  // namespace
}  // namespace memcraft
