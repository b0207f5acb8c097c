// `#[derive(NoUninit)]`.
#pragma once

#include "driver/derivable.h"

namespace memcraft {

struct NoUninit : DerivableDefaults {
  static Result<TokenStream> ident(const DeriveItem& item, TokenSlice crate_path);
  // The layouts that leave no byte uninitialised, per item kind; unions refused.
  static Status check_attributes(const DeriveItem& body, const ItemFacts& facts);
  // Structs: no padding, by a call that also requires every field `NoUninit` (a completely
  // packed struct's fields in a field check). Enums with fields: every variant fills the whole
  // enum, by calls that also require its fields `NoUninit`. Fieldless enums: the enum is as
  // large as its tag.
  static Result<TokenStream> asserts(const DeriveItem& item, const ItemFacts& facts,
                                     TokenSlice trait_path);
  // No extra items, an empty body.
  static Result<ImplParts> trait_impl(const DeriveItem& item, const ItemFacts& facts);
};

}  // namespace memcraft
