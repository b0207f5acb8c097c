// `#[derive(Zeroable)]`.
#include "traits/zeroable.h"

#include <gtest/gtest.h>

#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

using testing::canon;

// Pins the whole expansion for accepted items. The number in `zeroable_fields_N` is the count of
// field types asserted in that call, and an item with nothing to assert, such as a union or a
// fieldless zero variant, gets the impl alone.
TEST(Zeroable, Output) {
  struct Case {
    const char* item;
    std::string want;
  };
  // In `A = -1, B, C = (5)` the implicit discriminant of B is -1 + 1 = 0, so the lookup is settled
  // before `(5)` matters. In the `T: Copy` case the zero variant is `B(T, u8)`: both types become
  // predicates after `T: Copy`, but `u8` is asserted directly while `T` needs the generic `check`
  // function to be in scope. In the last case the zero variant A has no fields, so the empty bound
  // adds no `where` clause, although B holds a `T`.
  const Case cases[] = {
      {"struct S { a: u32, b: Option<Box<u8>> }",
       "const _ : () = : : memcraft : : derive : : zeroable_fields_2 : : < u32 , Option < Box < u8 "
       "> > > () ; unsafe impl : : memcraft : : Zeroable for S {}"},
      {"union U { a: u32, b: f32 }", "unsafe impl ::memcraft::Zeroable for U {}"},
      // Only the zero variant's fields are asserted.
      {"#[repr(i32)] enum E { A(String) = 1, B(u16) = 0, C = 2 }",
       "const _ : () = : : memcraft : : derive : : zeroable_fields_1 : : < u16 > () ; unsafe impl "
       ": : memcraft : : Zeroable for E {}"},
      {"#[repr(u8)] enum E { A(u8, bool) = 0, B(String) }",
       "const _ : () = : : memcraft : : derive : : zeroable_fields_2 : : < u8 , bool > () ; unsafe "
       "impl : : memcraft : : Zeroable for E {}"},
      {"#[repr(u8)] enum O<T> { None, Some(T) }",
       "unsafe impl<T> ::memcraft::Zeroable for O<T> where T: ::memcraft::Zeroable {}"},
      {"#[repr(C)] enum E { A }", "unsafe impl ::memcraft::Zeroable for E {}"},
      {"#[repr(C, u8)] enum E { A }", "unsafe impl ::memcraft::Zeroable for E {}"},
      // The walk stops at the zero variant: later discriminants are never read.
      {"#[repr(u8)] enum E { A = 0, B = 1 + 1 }", "unsafe impl ::memcraft::Zeroable for E {}"},
      {"#[repr(i8)] enum E { A = -1, B, C = (5) }", "unsafe impl ::memcraft::Zeroable for E {}"},
      // Explicit bounds: the given predicates, then one per perfect-derive field type.
      {"#[zeroable(bound = \"\")] struct S<T> { a: PhantomData<T> }",
       "const _ : () = {# [allow (clippy : : multiple_bound_locations)] fn check < T > () where "
       "PhantomData < T > : : : memcraft : : Zeroable {: : memcraft : : derive : : "
       "zeroable_fields_1 : : < PhantomData < T > > () ;}} ; unsafe impl < T > : : memcraft : : "
       "Zeroable for S < T > where PhantomData < T > : : : memcraft : : Zeroable {}"},
      {"#[zeroable(bound = \"T: Copy\")] #[repr(u8)] enum E<T> { A = 1, B(T, u8) = 0, C(String) }",
       "const _ : () = {: : memcraft : : derive : : zeroable_fields_1 : : < u8 > () ; # [allow "
       "(clippy : : multiple_bound_locations)] fn check < T > () where T : Copy , T : : : memcraft "
       ": : Zeroable , u8 : : : memcraft : : Zeroable {: : memcraft : : derive : : "
       "zeroable_fields_1 : : < T > () ;}} ; unsafe impl < T > : : memcraft : : Zeroable for E < T "
       "> where T : Copy , T : : : memcraft : : Zeroable , u8 : : : memcraft : : Zeroable {}"},
      // Without generic parameters explicit bounds are the field checks; none is repeated.
      {"#[zeroable(bound = \"\")] struct S { a: u8 }",
       "const _ : () = : : memcraft : : derive : : zeroable_fields_1 : : < u8 > () ; unsafe impl : "
       ": memcraft : : Zeroable for S where u8 : : : memcraft : : Zeroable {}"},
      {"#[zeroable(bound = \"\")] #[repr(u8)] enum E<T> { A, B(T) }",
       "unsafe impl<T> ::memcraft::Zeroable for E<T> {}"},
  };
  for (const Case& c : cases) {
    testing::Expansion e = testing::expand(derive_zeroable, c.item);
    // A failed assertion leaves the test function, so the cases after an unexpected error do not
    // run.
    ASSERT_FALSE(e.is_error) << c.item << ": " << e.message;
    // Both sides pass through `canon`, which lets the table write paths as either `::memcraft` or
    // `: : memcraft`.
    EXPECT_EQ(canon(e.text), canon(c.want)) << c.item;
  }
}

// Each expected string is the message, then ` @ `, then the place the error points to: the call
// site or a particular token.
TEST(Zeroable, Errors) {
  // Shared by the enums `check_attributes` turns down: no representation at all, `transparent`,
  // and `align` alone, which does not fix the tag.
  const std::string repr =
      "Zeroable requires the enum to be an explicit #[repr(Int)] and/or #[repr(C)] @ <call site>";
  // Comes from `asserts`, once the layout has been accepted; an enum with no variants ends here
  // too.
  const std::string no_zero = "No variant's discriminant is 0 @ <call site>";
  // With explicit bounds, `A = 1` and the unevaluable `A = (0)` give this same message, since
  // `perfect_derive_fields` returns `none` for both.
  const std::string perfect_enum = "perfect derive is not supported for enums @ <call site>";
  struct Case {
    const char* item;
    std::string want;
  };
  // The large `u128` discriminant is 2^127, one above the largest signed 128-bit integer, and its
  // error points at the literal instead of the call site. The bounded `enum E { A }` does have a
  // zero variant, so it is the missing representation that refuses it.
  const Case cases[] = {
      {"enum E { A }", repr},
      {"#[repr(transparent)] enum E { A }", repr},
      {"#[repr(align(8))] enum E { A }", repr},
      {"#[repr(u8)] enum E { A = 1, B = 2 }", no_zero},
      {"#[repr(u8)] enum E {}", no_zero},
      {"#[repr(u8)] enum E { A = 1 + 1, B = 0 }", "Not an integer expression @ <call site>"},
      {"#[repr(u128)] enum E { A = 1, B = 170141183460469231731687303715884105728 }",
       "number too large to fit in target type @ 170141183460469231731687303715884105728"},
      // Representation errors, for every item kind.
      {"#[repr(C)] #[repr(u8)] struct S;", "conflicting representation hints @ <call site>"},
      {"#[repr(C, C)] union U { a: u8 }",
       "unexpected end of input, duplicate representation hint @ )"},
      // Explicit bounds on an enum without an evaluable zero variant: the driver's error.
      {"#[zeroable(bound = \"\")] #[repr(u8)] enum E<T> { A = 1, B(T) }", perfect_enum},
      {"#[zeroable(bound = \"\")] #[repr(u8)] enum E { A = (0) }", perfect_enum},
      {"#[zeroable(bound = \"\")] enum E { A }",
       "Zeroable requires the enum to be an explicit #[repr(Int)] "
       "and/or #[repr(C)] @ <call site>"},
      {"#[zeroable(bound = \"\")] union U { a: u8 }",
       "perfect derive is not supported for unions @ <call site>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(testing::describe(testing::expand(derive_zeroable, c.item)), c.want) << c.item;
  }
}

// Calls the overload that takes parsed variants directly. No layout check runs on this path, so
// the enums need no `repr`.
TEST(Zeroable, ZeroVariant) {
  struct Case {
    const char* item;
    const char* want;
  };
  // In `A = -2, B, C, D` the implicit values count up as -1, 0, 1, so C is the answer. With two
  // zeros the earlier variant wins, and `B = FOO` fails before the zero of C is reached.
  const Case cases[] = {
      {"enum E { A, B }", "A"},
      {"enum E { A = 1, B = 0, C = 0 }", "B"},
      {"enum E { A = -2, B, C, D }", "C"},
      {"enum E { A = 1 }", "<none>"},
      {"enum E {}", "<none>"},
      {"enum E { A = 1, B = FOO, C = 0 }", "Not an integer expression"},
  };
  for (const Case& c : cases) {
    testing::ParsedItem p(c.item);
    ASSERT_EQ(p.parse_error, "") << c.item;
    auto zero = get_zero_variant(p.item.variants);
    std::string got = !zero   ? std::string(zero.error().message)
                      : *zero ? std::string((*zero)->name.text)
                              : "<none>";
    EXPECT_EQ(got, c.want) << c.item;
  }
}

}  // namespace
}  // namespace memcraft
