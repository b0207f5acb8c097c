// `#[derive(Pod)]`.
#include <gtest/gtest.h>

#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

using testing::canon;
using testing::field_check;
using testing::no_padding;

const char kPod[] = "::memcraft::Pod";

TEST(Pod, Output) {
  struct Case { const char* item; std::string want; };
  const Case cases[] = {
      {"#[repr(C)] struct S { a: u32, b: u32 }",
       no_padding("S", "Pod", {"u32", "u32"}) + field_check(kPod, "u32") + field_check(kPod, "u32") +
           "unsafe impl ::memcraft::Pod for S {}"},
      {"#[repr(C)] struct U;", no_padding("U", "Pod", {}) + "unsafe impl ::memcraft::Pod for U {}"},
      // Packing 1 rules padding out; a larger packing does not.
      {"#[repr(C, packed)] struct S { a: u8, b: u32 }",
       field_check(kPod, "u8") + field_check(kPod, "u32") + "unsafe impl ::memcraft::Pod for S {}"},
      {"#[repr(C, packed(2))] struct S { a: u8, b: u32 }",
       no_padding("S", "Pod", {"u8", "u32"}) + field_check(kPod, "u8") + field_check(kPod, "u32") +
           "unsafe impl ::memcraft::Pod for S {}"},
      {"#[repr(C, align(16))] struct S(u64);",
       no_padding("S", "Pod", {"u64"}) + field_check(kPod, "u64") + "unsafe impl ::memcraft::Pod for S {}"},
      // Generic items only when completely packed.
      {"#[repr(transparent)] struct W<T> { a: T, b: PhantomData<T> }",
       field_check(kPod, "T", "<T>", "where T: ::memcraft::Pod") +
           field_check(kPod, "PhantomData<T>", "<T>", "where T: ::memcraft::Pod") +
           "unsafe impl<T> ::memcraft::Pod for W<T> where T: ::memcraft::Pod {}"},
      {"#[repr(C, packed(1))] struct P<'a, T: Copy, const N: usize>(&'a [T; N]);",
       field_check(kPod, "&'a [T; N]", "<'a, T: Copy, const N: usize>", "where T: ::memcraft::Pod") +
           "unsafe impl<'a, T: Copy, const N: usize> ::memcraft::Pod for P<'a, T, N> where T: ::memcraft::Pod {}"},
      {"#[memcraft(crate = \"m\")] #[repr(transparent)] struct S(u8);",
       field_check("m::Pod", "u8") + "unsafe impl m::Pod for S {}"},
  };
  for (const Case& c : cases) {
    testing::Expansion e = testing::expand(derive_pod, c.item);
    ASSERT_FALSE(e.is_error) << c.item << ": " << e.message;
    EXPECT_EQ(canon(e.text), canon(c.want)) << c.item;
  }
}

TEST(Pod, Errors) {
  const std::string repr = "Pod requires the type to be #[repr(C)] or #[repr(transparent)] @ <call site>";
  const std::string generic =
      "Pod cannot be derived for non-transparent/non-packed types containing generic parameters "
      "because the padding requirements can't be verified for generic structs @ ";
  struct Case { const char* item; std::string want; };
  const Case cases[] = {
      {"struct S { a: u8 }", repr},
      {"#[repr(packed)] struct S { a: u8 }", repr},
      {"#[repr(u8)] enum E { A }", repr},
      {"#[repr(C, u8)] enum E { A }", repr},
      {"struct G<T>(T);", repr},
      {"#[repr(C)] struct G<T> { a: T }", generic + "T"},
      {"#[repr(C)] struct L<'a> { a: &'a u8 }", generic + "'..a"},
      {"#[repr(C, packed(2))] struct G<T: Copy + 'static>(T);", generic + "T..static"},
      {"#[repr(C)] struct G<const N: usize>([u8; N]);", generic + "const..usize"},
      {"#[repr(C)] enum E<T> { A(T) }", generic + "T"},
      {"#[repr(C)] enum E { A }", "Deriving Pod is not supported for enums @ <call site>"},
      {"#[repr(transparent)] enum E { A(u8) }", "Deriving Pod is not supported for enums @ <call site>"},
      {"#[repr(C)] union U { a: u8 }", "Deriving Pod is not supported for unions @ <call site>"},
      {"#[repr(C)] #[repr(u8)] struct S;", "conflicting representation hints @ <call site>"},
      {"#[repr(C, C)] struct S;", "unexpected end of input, duplicate representation hint @ )"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(testing::describe(testing::expand(derive_pod, c.item)), c.want) << c.item;
  }
}

}  // namespace
}  // namespace memcraft
