// `#[derive(Pod)]`.
#include <gtest/gtest.h>

#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

using testing::canon;
using testing::fields_check;
using testing::no_padding_and_field_bounds;

const char kPod[] = "::memcraft::Pod";

// Each row is expanded in full and compared as text, check items first and the impl after them.
// Nothing is compiled, so a row fixes what is generated, not whether the Rust compiler would
// accept it.
TEST(Pod, Output) {
  struct Case {
    const char* item;
    std::string want;
  };
  // A struct whose padding is checked has its fields checked by the same call; a packed one
  // without generic parameters by the impl's predicates; a generic item has one check item for
  // all its fields.
  const auto no_padding = [](const char* name, std::initializer_list<StringView> parts) {
    // `parts` holds the field types in declaration order and is empty for a unit struct. Since
    // this call demands `Pod` of them, the rows that use it expect an impl without field
    // predicates.
    return no_padding_and_field_bounds(name, "Pod", parts);
  };
  // In the `packed(2)` row `b` has alignment 2, so it moves from offset 1 to 2 and the struct
  // takes 6 bytes for 5 bytes of fields: the check has a gap to find. With `packed` it sits at
  // offset 1 and the size is exactly 5, so only the field bounds remain. Generic rows carry `T:
  // Pod` twice, on the check function and on the impl, because each is an item of its own.
  const Case cases[] = {
      {"#[repr(C)] struct S { a: u32, b: u32 }",
       no_padding("S", {"u32", "u32"}) + "unsafe impl ::memcraft::Pod for S {}"},
      {"#[repr(C)] struct U;", no_padding("U", {}) + "unsafe impl ::memcraft::Pod for U {}"},
      // Packing 1 rules padding out; a larger packing does not.
      {"#[repr(C, packed)] struct S { a: u8, b: u32 }",
       "unsafe impl ::memcraft::Pod for S where u8: ::memcraft::Pod, u32: ::memcraft::Pod {}"},
      {"#[repr(C, packed(2))] struct S { a: u8, b: u32 }",
       no_padding("S", {"u8", "u32"}) + "unsafe impl ::memcraft::Pod for S {}"},
      {"#[repr(C, align(16))] struct S(u64);",
       no_padding("S", {"u64"}) + "unsafe impl ::memcraft::Pod for S {}"},
      // Generic items only when completely packed.
      {"#[repr(transparent)] struct W<T> { a: T, b: PhantomData<T> }",
       fields_check(kPod, {"T", "PhantomData<T>"}, "<T>", "where T: ::memcraft::Pod") +
           "unsafe impl<T> ::memcraft::Pod for W<T> where T: ::memcraft::Pod {}"},
      {"#[repr(C, packed(1))] struct P<'a, T: Copy, const N: usize>(&'a [T; N]);",
       fields_check(kPod, {"&'a [T; N]"}, "<'a, T: Copy, const N: usize>",
                    "where T: ::memcraft::Pod") +
           "unsafe impl<'a, T: Copy, const N: usize> ::memcraft::Pod for P<'a, T, N> where T: "
           "::memcraft::Pod {}"},
      // `Self` leaves the impl as the item's own type; on the impl it stays.
      {"#[repr(transparent)] struct W(u32, PhantomData<Self>);",
       "unsafe impl ::memcraft::Pod for W where u32: ::memcraft::Pod, PhantomData<Self>: "
       "::memcraft::Pod {}"},
      {"#[repr(transparent)] struct W<T>(T, PhantomData<Self>) where Self: Sized;",
       fields_check(kPod, {"T", "PhantomData<W<T>>"}, "<T>",
                    "where W<T>: Sized, T: ::memcraft::Pod") +
           "unsafe impl<T> ::memcraft::Pod for W<T> where Self: Sized, T: ::memcraft::Pod {}"},
      {"#[repr(C)] struct S { a: u8, b: PhantomData<Self> }",
       no_padding("S", {"u8", "PhantomData<S>"}) + "unsafe impl ::memcraft::Pod for S {}"},
      // A crate path named like the checker's type parameter does not capture it.
      {"#[memcraft(crate = \"T\")] #[repr(transparent)] struct W<U>(U);",
       "const _: fn() = || { #[allow(clippy::missing_const_for_fn)] "
       "#[allow(clippy::multiple_bound_locations)] "
       "#[doc(hidden)] fn check<U>() where U: T::Pod { fn assert_impl<T_: T::Pod>() {} "
       "assert_impl::<U>(); } };"
       "unsafe impl<U> T::Pod for W<U> where U: T::Pod {}"},
      {"#[memcraft(crate = \"m\")] #[repr(transparent)] struct S(u8);",
       "unsafe impl m::Pod for S where u8: m::Pod {}"},
      {"#[memcraft(crate = \"m\")] #[repr(C)] struct S(u8);",
       no_padding_and_field_bounds("S", "Pod", {"u8"}, "m") + "unsafe impl m::Pod for S {}"},
  };
  for (const Case& c : cases) {
    testing::Expansion e = testing::expand(derive_pod, c.item);
    // An ASSERT leaves the test at the first row that fails to expand, as there is no output to
    // compare; the EXPECT below lets later rows run.
    ASSERT_FALSE(e.is_error) << c.item << ": " << e.message;
    EXPECT_EQ(canon(e.text), canon(c.want)) << c.item;
  }
}

// The rows follow the order in which the derive gives up: representation first, then generic
// parameters, then the kind of item. An item with several faults reports only the earliest, so
// `struct G<T>(T);` without a `repr` is told about the representation and not about `T`.
TEST(Pod, Errors) {
  const std::string repr =
      "Pod requires the type to be #[repr(C)] or #[repr(transparent)] @ <call site>";
  // Ends at the `@` because each row adds the place, which runs from the first to the last token
  // of the generic parameters. A lone `T` is one token, while `'a` is two, the quote and the name,
  // hence `'..a`.
  const std::string generic =
      "Pod cannot be derived for non-transparent/non-packed types containing generic parameters "
      "because the padding requirements can't be verified for generic structs @ ";
  struct Case {
    const char* item;
    std::string want;
  };
  // `#[repr(C, u8)]` in one attribute is a valid representation that `Pod` itself turns down,
  // whereas `C` and `u8` in separate attributes already conflict while being read. `packed` alone
  // sets no layout kind that `Pod` accepts.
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
      {"#[repr(transparent)] enum E { A(u8) }",
       "Deriving Pod is not supported for enums @ <call site>"},
      {"#[repr(C)] union U { a: u8 }", "Deriving Pod is not supported for unions @ <call site>"},
      {"#[repr(C)] #[repr(u8)] struct S;", "conflicting representation hints @ <call site>"},
      {"#[repr(C, C)] struct S;", "unexpected end of input, duplicate representation hint @ )"},
  };
  for (const Case& c : cases) {
    // Message and place are compared as one string, so an error that keeps its words but moves to
    // another token fails too.
    EXPECT_EQ(testing::describe(testing::expand(derive_pod, c.item)), c.want) << c.item;
  }
}

}  // namespace
}  // namespace memcraft
