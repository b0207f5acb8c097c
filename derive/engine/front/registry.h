// The nine derives: their names, helper attributes and entry points.
#pragma once

#include <cstddef>

#include "tokens/token.h"

namespace memcraft {

using DeriveEntry = TokenStream (*)(const TokenStream& input);

struct DeriveRecord {
  const char* name;
  const char* helper_attributes[2];  // nullptr where there are fewer
  DeriveEntry entry;
};

// In registration order, matching `enum memcraft_derive` of the C interface.
extern const DeriveRecord kDerives[9];
constexpr std::size_t kDeriveCount = 9;

TokenStream derive_pod(const TokenStream& input);
TokenStream derive_anybitpattern(const TokenStream& input);
TokenStream derive_zeroable(const TokenStream& input);
TokenStream derive_no_uninit(const TokenStream& input);
TokenStream derive_maybe_pod(const TokenStream& input);
TokenStream derive_transparent(const TokenStream& input);
TokenStream derive_contiguous(const TokenStream& input);
TokenStream derive_byte_eq(const TokenStream& input);
TokenStream derive_byte_hash(const TokenStream& input);

}  // namespace memcraft
