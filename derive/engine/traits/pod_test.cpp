// `#[derive(Pod)]`.
#include <gtest/gtest.h>

#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

using testing::canon;

// The macro knows no sizes, so it emits the padding check even for items that have padding, and a
// match here does not mean the item would compile. With `packed(2)`, the `u32` after a `u8` lands
// at offset 2, so `S` has 6 bytes for 5 bytes of fields; `align(16)` around a `u64` gives 16 bytes
// for 8. Both expect an ordinary expansion, since the refusal is left to the compiler.
TEST(Pod, Output) {
  struct Case {
    const char* item;
    // The assertion, when there is one, and then the impl. A field whose type is a bare parameter,
    // as `a: T` in `W<T>`, is absent from the field check because `where T: Pod` already states
    // it; `PhantomData<T>` is another type and stays. For `struct W<U>(U)` nothing remains to
    // check and the impl stands alone.
    std::string want;
  };
  // A struct whose padding is checked has its fields checked by the same call; a completely
  // packed one by a field check of its own; the impls carry no field bounds.
  const Case cases[] = {
      {"#[repr(C)] struct S { a: u32, b: u32 }",
       "const _ : () = : : memcraft : : derive : : pod_no_padding_2 : : < S , u32 , u32 > "
       "(\"a,b\") ; unsafe impl : : memcraft : : Pod for S {}"},
      {"#[repr(C)] struct U;",
       "const _ : () = : : memcraft : : derive : : check_parts : : < U > (\"derive(Pod) was "
       "applied to a type with padding\" , \"\" , & []) ; unsafe impl : : memcraft : : Pod for U "
       "{}"},
      // Packing 1 rules padding out; a larger packing does not.
      {"#[repr(C, packed)] struct S { a: u8, b: u32 }",
       "const _ : () = : : memcraft : : derive : : pod_fields_2 : : < u8 , u32 > () ; unsafe impl "
       ": : memcraft : : Pod for S {}"},
      {"#[repr(C, packed(2))] struct S { a: u8, b: u32 }",
       "const _ : () = : : memcraft : : derive : : pod_no_padding_2 : : < S , u8 , u32 > (\"a,b\") "
       "; unsafe impl : : memcraft : : Pod for S {}"},
      {"#[repr(C, align(16))] struct S(u64);",
       "const _ : () = : : memcraft : : derive : : pod_no_padding_1 : : < S , u64 > (\"0\") ; "
       "unsafe impl : : memcraft : : Pod for S {}"},
      // Generic items only when completely packed.
      {"#[repr(transparent)] struct W<T> { a: T, b: PhantomData<T> }",
       "const _ : () = {# [allow (clippy : : multiple_bound_locations)] fn check < T > () where T "
       ": : : memcraft : : Pod {: : memcraft : : derive : : pod_fields_1 : : < PhantomData < T > > "
       "() ;}} ; unsafe impl < T > : : memcraft : : Pod for W < T > where T : : : memcraft : : Pod "
       "{}"},
      {"#[repr(C, packed(1))] struct P<'a, T: Copy, const N: usize>(&'a [T; N]);",
       "const _ : () = {# [allow (clippy : : multiple_bound_locations)] fn check < 'a , T : Copy , "
       "const N : usize > () where T : : : memcraft : : Pod {: : memcraft : : derive : : "
       "pod_fields_1 : : < & 'a [T ; N] > () ;}} ; unsafe impl < 'a , T : Copy , const N : usize > "
       ": : memcraft : : Pod for P < 'a , T , N > where T : : : memcraft : : Pod , 'a : 'static "
       "{}"},
      // `Self` leaves the impl as the item's own type; on the impl it stays.
      {"#[repr(transparent)] struct W(u32, PhantomData<Self>);",
       "const _ : () = : : memcraft : : derive : : pod_fields_2 : : < u32 , PhantomData < W > > () "
       "; unsafe impl : : memcraft : : Pod for W {}"},
      {"#[repr(transparent)] struct W<T>(T, PhantomData<Self>) where Self: Sized;",
       "const _ : () = {# [allow (clippy : : multiple_bound_locations)] fn check < T > () where W "
       "< T > : Sized , T : : : memcraft : : Pod {: : memcraft : : derive : : pod_fields_1 : : < "
       "PhantomData < W < T > > > () ;}} ; unsafe impl < T > : : memcraft : : Pod for W < T > "
       "where Self : Sized , T : : : memcraft : : Pod {}"},
      {"#[repr(C)] struct S { a: u8, b: PhantomData<Self> }",
       "const _ : () = : : memcraft : : derive : : pod_no_padding_2 : : < S , u8 , PhantomData < S "
       "> > (\"a,b\") ; unsafe impl : : memcraft : : Pod for S {}"},
      // A crate path named like the checker's type parameter does not capture it.
      {"#[memcraft(crate = \"T\")] #[repr(transparent)] struct W<U>(U);",
       "unsafe impl < U > T : : Pod for W < U > where U : T : : Pod {}"},
      {"#[memcraft(crate = \"m\")] #[repr(transparent)] struct S(u8);",
       "const _ : () = {const fn assert_impl < T : m : : Pod > () {} assert_impl : : < u8 > () ;} "
       "; unsafe impl m : : Pod for S {}"},
      {"#[memcraft(crate = \"m\")] #[repr(C)] struct S(u8);",
       "const _ : () = {const fn assert_impl < T : m : : Pod > () {} assert_impl : : < u8 > () ; : "
       ": core : : assert ! (: : core : : mem : : size_of : : < S > () = = : : core : : mem : : "
       "offset_of ! (S , 0) + : : core : : mem : : size_of : : < u8 > () , \"derive(Pod) was "
       "applied to a type with padding: at the end, after field `0`\") ;} ; unsafe impl m : : Pod "
       "for S {}"},
  };
  for (const Case& c : cases) {
    testing::Expansion e = testing::expand(derive_pod, c.item);
    // An assertion, not an expectation: a refused item has no expansion to compare, so the test
    // ends here with the macro's own message.
    ASSERT_FALSE(e.is_error) << c.item << ": " << e.message;
    // Both sides go through `canon`, so the spacing used in `want` does not matter.
    EXPECT_EQ(canon(e.text), canon(c.want)) << c.item;
  }
}

// Pins the message and the place it points at, joined by ` @ `. `<call site>` marks errors raised
// with `SpannedError::call_site`.
TEST(Pod, Errors) {
  const std::string repr =
      "Pod requires the type to be #[repr(C)] or #[repr(transparent)] @ <call site>";
  // Ends after `@ ` on purpose: a case appends the token the error points at, here the parameter
  // `T`.
  const std::string generic =
      "Pod cannot be derived for non-transparent/non-packed types containing generic parameters "
      "because the padding requirements can't be verified for generic structs @ ";
  struct Case {
    const char* item;
    std::string want;
  };
  // The cases also fix which error wins when several apply. `struct G<T>(T);` is generic and lacks
  // a representation, and reports the representation; `#[repr(C, u8)] enum E { A }` does so before
  // its being an enum is noticed. The enum and union messages therefore need an item whose
  // representation is accepted, C or transparent. Hints that cannot be combined or are repeated
  // are reported as such, in place of the `Pod` messages.
  const Case cases[] = {
      {"struct S { a: u8 }", repr},
      {"#[repr(packed)] struct S { a: u8 }", repr},
      {"#[repr(u8)] enum E { A }", repr},
      {"#[repr(C, u8)] enum E { A }", repr},
      {"struct G<T>(T);", repr},
      // Generic structs: checks/generic_layout_test.cpp.
      {"#[repr(C)] enum E<T> { A(T) }", generic + "T"},
      {"#[repr(C)] enum E { A }", "Deriving Pod is not supported for enums @ <call site>"},
      {"#[repr(transparent)] enum E { A(u8) }",
       "Deriving Pod is not supported for enums @ <call site>"},
      {"#[repr(C)] union U { a: u8 }", "Deriving Pod is not supported for unions @ <call site>"},
      {"#[repr(C)] #[repr(u8)] struct S;", "conflicting representation hints @ <call site>"},
      {"#[repr(C, C)] struct S;", "unexpected end of input, duplicate representation hint @ )"},
  };
  for (const Case& c : cases) {
    // An expectation, so one wrong message does not hide the cases after it.
    EXPECT_EQ(testing::describe(testing::expand(derive_pod, c.item)), c.want) << c.item;
  }
}

}  // namespace
}  // namespace memcraft
