// Character classes of Rust's token grammar.
//
// The byte tests treat any non-ASCII byte as part of an identifier: they serve suffixes and
// text that is known to be ASCII. Identifiers proper are read by code point, with the Unicode
// properties XID_Start and XID_Continue (as rustc does; no NFC normalisation here).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/string_view.h"

namespace memcraft {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_ident_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
inline bool is_ident_continue(char c) { return is_ident_start(c) || is_digit(c); }

bool is_xid_start(std::uint32_t code_point);
bool is_xid_continue(std::uint32_t code_point);

// The length in bytes of the character at `text[at]` when it may start an identifier
// (XID_Start or `_`), else 0. Invalid UTF-8 starts nothing. ASCII is decided inline: the
// lexer asks this for every character of every template.
std::size_t unicode_ident_start_at(StringView text, std::size_t at);
std::size_t unicode_ident_continue_at(StringView text, std::size_t at);

inline bool is_ascii_ident_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

inline std::size_t ident_start_at(StringView text, std::size_t at) {
  if (at >= text.size()) return 0;
  char c = text[at];
  if (static_cast<unsigned char>(c) < 0x80) return is_ascii_ident_start(c) ? 1 : 0;
  return unicode_ident_start_at(text, at);
}
// The same for a character inside an identifier (XID_Continue).
inline std::size_t ident_continue_at(StringView text, std::size_t at) {
  if (at >= text.size()) return 0;
  char c = text[at];
  if (static_cast<unsigned char>(c) < 0x80) return is_ascii_ident_start(c) || is_digit(c) ? 1 : 0;
  return unicode_ident_continue_at(text, at);
}
// The end of the identifier characters from `at` (`at` itself when there are none).
inline std::size_t ident_continue_end(StringView text, std::size_t at) {
  while (std::size_t len = ident_continue_at(text, at)) at += len;
  return at;
}

// Whether `text` is one identifier token (a keyword and `_` included), `r#` raw forms too but
// not the words that cannot be raw (tokens/never_raw.def: `r#crate` is none).
bool is_identifier(StringView text);
// Whether a raw identifier `r#word` may be written.
bool can_be_raw(StringView word);

}  // namespace memcraft
