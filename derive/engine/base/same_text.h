// Text equality as the engine asks it in every loop (an identifier against a word, a template's
// `#name` against an argument): lengths first, then the bytes. The standard `==` on string views
// is several calls deep in an unoptimised build, which is how build.rs compiles the engine.
#pragma once

#include <cstring>

#include "base/always_inline.h"
#include "base/string_view.h"

namespace memcraft {

MC_ALWAYS_INLINE bool same_text(StringView a, StringView b) {
  const std::size_t size = a.size();
  return size == b.size() && (size == 0 || std::memcmp(a.data(), b.data(), size) == 0);
}

}  // namespace memcraft
