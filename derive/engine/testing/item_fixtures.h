// Shared fixtures for the layout and trait tests: parsed items, error descriptions, expected
// assertion text.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/string_view.h"
#include "syntax/parser.h"
#include "testing/golden.h"
#include "testing/string_view_printing.h"

namespace memcraft::testing {

// An item parsed from Rust text with one span per token, for calling layout functions directly.
struct ParsedItem {
  SpannedSource src;
  DeriveItem item;
  std::string parse_error;

  explicit ParsedItem(StringView rust) : src(rust) {
    auto parsed = parse_derive_item(src.tokens);
    if (parsed) {
      item = std::move(parsed).value();
    } else {
      parse_error = parsed.error().message;
    }
  }

  // The token a span points at; a token text that occurs more than once gets "#n" for its n-th
  // occurrence, so `,#2` is the second comma.
  std::string token(SpanId span) const {
    std::string text = src.at(span);
    if (span == kCallSite || span - 1 >= src.texts.size()) return text;
    int occurrence = 1;
    for (SpanId s = 1; s < span; ++s)
      if (src.texts[s - 1] == text) ++occurrence;
    return occurrence == 1 ? text : text + "#" + std::to_string(occurrence);
  }

  // "message @ token", or "message @ first..last" for a range.
  std::string describe(const SpannedError& e) const {
    std::string out = std::string(e.message) + " @ " + token(e.start);
    if (e.end != e.start) out += ".." + token(e.end);
    return out;
  }
};

// "message @ token" of an expansion that failed, "message @ first..last" for a range.
inline std::string describe(const Expansion& e) {
  if (!e.is_error) return "<no error>";
  std::string out = e.message + " @ " + e.start_at;
  if (e.end_at != e.start_at) out += ".." + e.end_at;
  return out;
}

// The first identifier `name` in `stream`, groups searched depth-first.
inline const TokenTree* find_ident(TokenSlice stream, const char* name) {
  for (const TokenTree& t : stream) {
    if (t.is_ident(name)) return &t;
    if (t.is_group())
      if (const TokenTree* found = find_ident(t.stream, name)) return found;
  }
  return nullptr;
}

// The first joint punct followed by a punct of the other origin (source vs generated), which the
// compiler would fuse into one token spanning both; "" when there is none.
inline std::string fused_across_origins(TokenSlice stream) {
  for (std::size_t i = 0; i + 1 < stream.size(); ++i) {
    const TokenTree& a = stream[i];
    const TokenTree& b = stream[i + 1];
    if (a.is_punct() && a.spacing == Spacing::Joint && b.is_punct() &&
        (a.span == kCallSite) != (b.span == kCallSite))
      return std::string(1, a.ch) + std::string(1, b.ch);
  }
  for (const TokenTree& t : stream)
    if (t.is_group())
      if (std::string found = fused_across_origins(t.stream); !found.empty()) return found;
  return "";
}

}  // namespace memcraft::testing
