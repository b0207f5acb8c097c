// `#[derive(Pod)]`.
#pragma once

#include "front/derivable.h"

namespace memcraft {

struct Pod : DerivableDefaults {
  static Result<TokenStream> ident(const DeriveItem& item, TokenSlice crate_path);
  // Only C and transparent layouts.
  static Status check_attributes(const DeriveItem& body, const Vec<Attribute>& attributes);
  // No padding (unless completely packed), by a call that also requires every field `Pod`;
  // a completely packed generic item's fields in a check item. Structs only.
  static Result<TokenStream> asserts(const DeriveItem& item, TokenSlice crate_path,
                                     TokenSlice trait_path);
  // Every field `Pod`, for a completely packed item without generic parameters.
  static Result<Vec<TokenStream>> impl_predicates(const DeriveItem& item, TokenSlice crate_path,
                                                  TokenSlice trait_path);
};

}  // namespace memcraft
