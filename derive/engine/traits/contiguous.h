// `#[derive(Contiguous)]`: a fieldless `#[repr(Int)]` enum whose discriminants form one
// unbroken range, convertible to and from its integer type.
#pragma once

#include "driver/derivable.h"

namespace memcraft {

struct Contiguous : DerivableDefaults {
  static Result<TokenStream> ident(const DeriveItem& item, TokenSlice crate_path);
  // Every check happens here: representation, item kind, fields, contiguity.
  static Result<ImplParts> trait_impl(const DeriveItem& item, const ItemFacts& facts);
};

}  // namespace memcraft
