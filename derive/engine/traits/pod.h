// `#[derive(Pod)]`.
#pragma once

#include "front/derivable.h"

namespace memcraft {

struct Pod : DerivableDefaults {
  static Result<TokenStream> ident(const DeriveItem& item, TokenSlice crate_path);
  // Only C and transparent layouts.
  static Status check_attributes(const DeriveItem& body, const Vec<Attribute>& attributes);
  // No padding (unless completely packed) and, for a generic item, every field `Pod`; structs
  // only.
  static Result<TokenStream> asserts(const DeriveItem& item, TokenSlice crate_path,
                                     TokenSlice trait_path);
  // Every field `Pod`, for an item without generic parameters.
  static Result<Vec<TokenStream>> impl_predicates(const DeriveItem& item, TokenSlice crate_path,
                                                  TokenSlice trait_path);
};

}  // namespace memcraft
