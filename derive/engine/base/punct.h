// The punctuation characters a token may be: exactly those the compiler's `Punct::new` accepts.
// derive/build.rs reads the MEMCRAFT_PUNCT_CHARS line below for the Rust bridge's check.
#pragma once

#include <cstring>

#define MEMCRAFT_PUNCT_CHARS "=<>!~+-*/%^&|@.,;:#$?'"

namespace memcraft {

inline bool is_punct_char(char c) {
  return c != '\0' && std::strchr(MEMCRAFT_PUNCT_CHARS, c) != nullptr;
}

}  // namespace memcraft
