// The nine derives: their names, helper attributes and entry points.
#pragma once

#include <cstddef>

#include "memcraft/engine.h"
#include "tokens/token.h"

namespace memcraft {

using DeriveEntry = TokenStream (*)(TokenSlice input);

struct DeriveRecord {
  const char* name;
  const char* helper_attributes[2];  // nullptr where there are fewer
  DeriveEntry entry;
};

// In the order of base/derives.def, which numbers `enum memcraft_derive` of the C interface.
constexpr std::size_t kDeriveCount = MEMCRAFT_DERIVE_COUNT;
extern const DeriveRecord kDerives[kDeriveCount];

#define MEMCRAFT_DERIVE(name, constant, entry, runs, trait, attr1, attr2) \
  TokenStream entry(TokenSlice input);
#include "base/derives.def"
#undef MEMCRAFT_DERIVE

}  // namespace memcraft
