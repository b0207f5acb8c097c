// `#[derive(Pod)]`.
#pragma once

#include "driver/derivable.h"

namespace memcraft {

struct Pod : DerivableDefaults {
  static Result<TokenStream> ident(const DeriveItem& item, TokenSlice crate_path);
  // Only C and transparent layouts.
  static Status check_attributes(const DeriveItem& body, const ItemFacts& facts);
  // No padding (unless completely packed), by a call that also requires every field `Pod`;
  // a completely packed item's fields in a field check. Structs only.
  static Result<TokenStream> asserts(const DeriveItem& item, const ItemFacts& facts,
                                     TokenSlice trait_path);
  // The impls of `instances(...)`, or `'a: 'static` for every lifetime (checks/generic_layout.h).
  static Result<ImplParts> trait_impl(const DeriveItem& item, const ItemFacts& facts);
};

}  // namespace memcraft
