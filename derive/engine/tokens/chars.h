// Character classes of Rust's token grammar (bytes of UTF-8 text; any non-ASCII byte counts as
// part of an identifier).
#pragma once

namespace memcraft {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_ident_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
inline bool is_ident_continue(char c) { return is_ident_start(c) || is_digit(c); }

}  // namespace memcraft
