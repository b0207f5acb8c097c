// `#[derive(AnyBitPattern)]`.
#include <gtest/gtest.h>

#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

using testing::canon;

TEST(AnyBitPattern, OutputWithImpliedZeroable) {
  struct Case {
    const char* item;
    std::string want;
  };
  const Case cases[] = {
      // The field bounds condition both impls: one the compiler takes as a condition rather
      // than proving switches both off, never Zeroable alone on.
      {"struct S { a: u32, b: [u8; 4] }",
       "const _ : () = : : memcraft : : derive : : any_bit_pattern_fields_2 : : < u32 , [u8 ; 4] > "
       "() ; unsafe impl : : memcraft : : AnyBitPattern for S {} unsafe impl : : memcraft : : "
       "Zeroable for S {}"},
      // Such a bound (a higher-ranked lifetime) is checked in a body instead, at the field.
      {"struct S { f: fn(&u8) -> u8, a: u32 }",
       "const _ : () = : : memcraft : : derive : : any_bit_pattern_fields_2 : : < fn (& u8) - > u8 "
       ", u32 > () ; unsafe impl : : memcraft : : AnyBitPattern for S {} unsafe impl : : memcraft "
       ": : Zeroable for S {}"},
      {"struct U;",
       "unsafe impl ::memcraft::AnyBitPattern for U {} unsafe impl ::memcraft::Zeroable for U {}"},
      {"union U { a: u32, b: f32 }",
       "unsafe impl ::memcraft::AnyBitPattern for U {} unsafe impl ::memcraft::Zeroable for U {}"},
      // Both impls carry the AnyBitPattern bounds.
      {"struct G<T>(T) where T: Copy;",
       "unsafe impl < T > : : memcraft : : AnyBitPattern for G < T > where T : Copy , T : : : "
       "memcraft : : AnyBitPattern {} unsafe impl < T > : : memcraft : : Zeroable for G < T > "
       "where T : Copy , T : : : memcraft : : AnyBitPattern {}"},
      {"#[memcraft(crate = \"path\")] struct S(u8);",
       "const _ : () = {const fn assert_impl < T : path : : AnyBitPattern > () {} assert_impl : : "
       "< u8 > () ;} ; unsafe impl path : : AnyBitPattern for S {} unsafe impl path : : Zeroable "
       "for S {}"},
      // The representation is never read, so not even a malformed one is reported.
      {"#[repr(C, C)] struct S;",
       "unsafe impl ::memcraft::AnyBitPattern for S {} unsafe impl ::memcraft::Zeroable for S {}"},
  };
  for (const Case& c : cases) {
    testing::Expansion e = testing::expand(derive_anybitpattern, c.item);
    ASSERT_FALSE(e.is_error) << c.item << ": " << e.message;
    EXPECT_EQ(canon(e.text), canon(c.want)) << c.item;
  }
}

TEST(AnyBitPattern, RefusesEnums) {
  // No repr, an integer repr, and a repr with a data-carrying variant: the refusal depends on none
  // of these, and it points at the call site rather than at a token of the enum.
  for (const char* item :
       {"enum E { A }", "#[repr(u8)] enum E { A }", "#[repr(C)] enum E { A(u8) }"}) {
    EXPECT_EQ(testing::describe(testing::expand(derive_anybitpattern, item)),
              "Deriving AnyBitPattern is not supported for enums @ <call site>")
        << item;
  }
}

}  // namespace
}  // namespace memcraft
