// `#[derive(AnyBitPattern)]`.
#pragma once

#include "driver/derivable.h"

namespace memcraft {

struct AnyBitPattern : DerivableDefaults {
  static Result<TokenStream> ident(const DeriveItem& item, TokenSlice crate_path);
  // Every struct field `AnyBitPattern`; unions unchecked; enums refused.
  static Result<TokenStream> asserts(const DeriveItem& item, const ItemFacts& facts,
                                     TokenSlice trait_path);
  // `#crate::Zeroable`: all zeroes is one of the bit patterns.
  static Option<TokenStream> implies_trait(TokenSlice crate_path);
};

}  // namespace memcraft
