// `#[derive(NoUninit)]`.
#include <gtest/gtest.h>

#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

using testing::canon;

TEST(NoUninit, Structs) {
  struct Case {
    const char* item;
    std::string want;
  };
  const Case cases[] = {
      {"#[repr(C)] struct S { a: u32, b: u32 }",
       "const _ : () = : : memcraft : : derive : : no_uninit_no_padding_2 : : < S , u32 , u32 > "
       "(\"a,b\") ; unsafe impl : : memcraft : : NoUninit for S {}"},
      // A packing alone is layout enough; packing 1 needs no padding check.
      {"#[repr(packed)] struct S { a: u8, b: u32 }",
       "const _ : () = : : memcraft : : derive : : no_uninit_fields_2 : : < u8 , u32 > () ; unsafe "
       "impl : : memcraft : : NoUninit for S {}"},
      {"#[repr(packed(2))] struct S { a: u8, b: u16 }",
       "const _ : () = : : memcraft : : derive : : no_uninit_no_padding_2 : : < S , u8 , u16 > "
       "(\"a,b\") ; unsafe impl : : memcraft : : NoUninit for S {}"},
      {"#[repr(transparent)] struct W<T>(T);",
       "unsafe impl < T > : : memcraft : : NoUninit for W < T > where T : : : memcraft : : "
       "NoUninit {}"},
  };
  for (const Case& c : cases) {
    testing::Expansion e = testing::expand(derive_no_uninit, c.item);
    ASSERT_FALSE(e.is_error) << c.item << ": " << e.message;
    EXPECT_EQ(canon(e.text), canon(c.want)) << c.item;
  }
}

TEST(NoUninit, Enums) {
  struct Case {
    const char* item;
    std::string want;
  };
  const Case cases[] = {
      // A fieldless enum must be as large as its tag: only an alignment beyond the tag's pads
      // it, so without one nothing is checked.
      {"#[repr(u8)] enum E { A, B = 5 }", "unsafe impl ::memcraft::NoUninit for E {}"},
      {"#[repr(C)] enum E { A, B }", "unsafe impl ::memcraft::NoUninit for E {}"},
      // The discriminant enum takes the item's own values: an expression copied into it could
      // mean another value there (through `Self`, or the discriminant enum's name).
      {"#[repr(u16, align(2))] enum E { A, B = 5 }",
       "const _ : () = {# [repr (u16)] # [allow (dead_code)] enum EDiscriminant {A = E : : A as : "
       ": core : : primitive : : u16 , B = E : : B as : : core : : primitive : : u16 ,} const _ : "
       "() = : : memcraft : : derive : : no_padding_1 : : < E , EDiscriminant > "
       "(\"derive(NoUninit) was applied to a type with padding\" , \":\") ;} ; unsafe impl : : "
       "memcraft : : NoUninit for E {}"},
      {"#[repr(C, align(8))] enum E { A }",
       "const _ : () = {# [repr (C)] # [allow (dead_code)] enum EDiscriminant {A = E : : A as : : "
       "core : : primitive : : isize ,} const _ : () = : : memcraft : : derive : : no_padding_1 : "
       ": < E , EDiscriminant > (\"derive(NoUninit) was applied to a type with padding\" , \":\") "
       ";} ; unsafe impl : : memcraft : : NoUninit for E {}"},
      // Every variant, unit variants included, must fill the whole enum; the message names it.
      // The tag is the integer of the representation, so no discriminant enum is needed.
      {"#[repr(u8)] enum E { A(u8), B(i8) }",
       "const _ : () = {: : memcraft : : derive : : no_uninit_no_padding_2 : : < E , : : core : : "
       "primitive : : u8 , u8 > (\"A:0\") ; : : memcraft : : derive : : no_uninit_no_padding_2 : : "
       "< E , : : core : : primitive : : u8 , i8 > (\"B:0\") ;} ; unsafe impl : : memcraft : : "
       "NoUninit for E {}"},
      {"#[repr(u8)] enum E { A(u8), B }",
       "const _ : () = {: : memcraft : : derive : : no_uninit_no_padding_2 : : < E , : : core : : "
       "primitive : : u8 , u8 > (\"A:0\") ; : : memcraft : : derive : : no_uninit_no_padding_1 : : "
       "< E , : : core : : primitive : : u8 > (\"B:\") ;} ; unsafe impl : : memcraft : : NoUninit "
       "for E {}"},
      {"#[repr(C, u8)] enum E { A(u8) }",
       "const _ : () = {: : memcraft : : derive : : no_uninit_no_padding_2 : : < E , : : core : : "
       "primitive : : u8 , u8 > (\"A;0\") ;} ; unsafe impl : : memcraft : : NoUninit for E {}"},
      // A `#[repr(C)]` tag is as large as the discriminant enum, which is measured in a block
      // of its own: the variants' field types are checked where it cannot be named.
      {"#[repr(C)] enum E { A { x: u32 }, B() = 5 }",
       "const _ : () = {# [repr (C)] # [allow (dead_code)] enum EDiscriminant {A , B = 5 ,} impl E "
       "{# [doc (hidden)] const __MEMCRAFT_TAG_SIZE : : : core : : primitive : : usize = : : core "
       ": : mem : : size_of : : < EDiscriminant > () ;}} ; const _ : () = {: : memcraft : : derive "
       ": : no_uninit_no_padding_2 : : < E , [: : core : : primitive : : u8 ; E : : "
       "__MEMCRAFT_TAG_SIZE] , u32 > (\"A;x\") ; : : memcraft : : derive : : "
       "no_uninit_no_padding_1 : : < E , [: : core : : primitive : : u8 ; E : : "
       "__MEMCRAFT_TAG_SIZE] > (\"B;\") ;} ; unsafe impl : : memcraft : : NoUninit for E {}"},
  };
  for (const Case& c : cases) {
    testing::Expansion e = testing::expand(derive_no_uninit, c.item);
    ASSERT_FALSE(e.is_error) << c.item << ": " << e.message;
    EXPECT_EQ(canon(e.text), canon(c.want)) << c.item;
  }
}

TEST(NoUninit, Errors) {
  const std::string union_msg = "NoUninit can only be derived on enums and structs @ <call site>";
  const std::string struct_msg =
      "NoUninit requires the struct to be #[repr(C)] or #[repr(transparent)] @ <call site>";
  const std::string rust_msg =
      "NoUninit requires an explicit repr annotation because `repr(Rust)` doesn't have a specified "
      "type layout @ <call site>";
  const std::string fieldless_msg =
      "NoUninit requires the enum to be #[repr(C)] or #[repr(Int)] @ <call site>";
  const std::string generic =
      "NoUninit cannot be derived for non-transparent/non-packed types containing generic "
      "parameters "
      "because the padding requirements can't be verified for generic structs @ ";
  struct Case {
    const char* item;
    std::string want;
  };
  const Case cases[] = {
      {"union U { a: u8 }", union_msg},
      {"#[repr(C)] union U { a: u8 }", union_msg},
      {"struct S { a: u8 }", struct_msg},
      {"#[repr(u8)] struct S(u8);", struct_msg},
      {"#[repr(align(4))] struct S(u8);", struct_msg},
      {"enum E { A(u8) }", rust_msg},
      {"enum E { A() }", rust_msg},
      {"#[repr(packed)] enum E { A(u8) }", rust_msg},
      {"enum E { A }", fieldless_msg},
      {"#[repr(C, u8)] enum E { A, B }", fieldless_msg},
      {"#[repr(transparent)] enum E { A }", fieldless_msg},
      // A transparent enum has no tag whose size could be checked.
      {"#[repr(transparent)] enum E { A(u8) }",
       "NoUninit requires an enum with fields to be #[repr(C)], #[repr(Int)] or #[repr(C, Int)], "
       "not #[repr(transparent)] @ <call site>"},
      {"#[repr(u8)] enum E<T> { A(T) }", generic + "T"},
      // Generic structs that are accepted: checks/generic_layout_test.cpp.
      {"#[repr(C)] #[repr(u8)] enum E { A }", "conflicting representation hints @ <call site>"},
      {"#[repr(C, C)] enum E { A(u8) }",
       "unexpected end of input, duplicate representation hint @ )"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(testing::describe(testing::expand(derive_no_uninit, c.item)), c.want) << c.item;
  }
}

}  // namespace
}  // namespace memcraft
