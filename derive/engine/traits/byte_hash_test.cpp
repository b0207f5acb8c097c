// `ByteHash`'s impl, and the name of its hasher parameter.
#include <gtest/gtest.h>

#include "entry/registry.h"
#include "testing/golden.h"

namespace memcraft {
namespace {

using testing::canon;
using testing::Expansion;

TEST(ByteHash, HashesTheBytesWithAHasherParameterOfItsOwn) {
  // An enum with fields is accepted, as the kind of item is not looked at. Its type parameter
  // brings in the `Self` bound, spelled with the crate path `m` like the calls in both methods.
  Expansion e = testing::expand(derive_byte_hash, "#[memcraft(crate = \"m\")] enum E<T> { A(T) }");
  EXPECT_EQ(
      e.text,
      canon("impl<T> ::core::hash::Hash for E<T> where Self: m::NoUninit { #[inline] fn hash<H: "
            "::core::hash::Hasher>(&self, state: &mut H) "
            "{ ::core::hash::Hash::hash_slice(m::bytes_of(self), state) } #[inline] fn "
            "hash_slice<H: ::core::hash::Hasher>"
            "(data: &[Self], state: &mut H) { ::core::hash::Hash::hash_slice(m::cast_slice::<_, "
            "::core::primitive::u8>(data), state) } }"));
  // The hasher's parameter steps aside from an item parameter or a crate path named `H`.
  e = testing::expand(derive_byte_hash, "struct W<H, H_>(H, H_);");
  // Both `H` and `H_` are taken by the item, so the name grows to `H__`.
  EXPECT_NE(e.text.find(canon("fn hash<H__: ::core::hash::Hasher>(&self, state: &mut H__)")),
            std::string::npos)
      << e.text;
  // The second method must use the same name, or its `state` argument would refer to the item's
  // parameter.
  EXPECT_NE(e.text.find(canon("fn hash_slice<H__: ::core::hash::Hasher>(data: &[Self], state: "
                              "&mut H__)")),
            std::string::npos)
      << e.text;
  // Here just the crate path holds `H`, so one underscore is enough.
  e = testing::expand(derive_byte_hash, "#[memcraft(crate = \"H::m\")] struct S;");
  EXPECT_NE(e.text.find(canon("fn hash<H_: ::core::hash::Hasher>")), std::string::npos) << e.text;
  // A number is no crate path: the error comes back before any impl is quoted.
  e = testing::expand(derive_byte_hash, "#[memcraft(crate = 1)] struct S;");
  EXPECT_EQ(e.message, "Expected memcraft `crate` attribute to be a string: `crate = \"...\"`");
}

}  // namespace
}  // namespace memcraft
