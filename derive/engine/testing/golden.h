// Helpers for golden tests of the derives: Rust text in, token text or an error out.
#pragma once

#include <string>
#include <vector>

#include "base/string_view.h"
#include "entry/registry.h"
#include "syntax/error.h"
#include "testing/string_view_printing.h"
#include "tokens/lexer.h"
#include "tokens/literal.h"
#include "tokens/print.h"
#include "tokens/template.h"

namespace memcraft::testing {

inline const char* open_text(Delimiter d) {
  return d == Delimiter::Parenthesis ? "("
         : d == Delimiter::Bracket   ? "["
         : d == Delimiter::Brace     ? "{"
                                     : "";
}
inline const char* close_text(Delimiter d) {
  return d == Delimiter::Parenthesis ? ")"
         : d == Delimiter::Bracket   ? "]"
         : d == Delimiter::Brace     ? "}"
                                     : "";
}

// Token text for comparisons: one space between tokens whatever their spacing (a lexed `>:`
// and a generated `>` `:` are the same tokens to the compiler), except inside a lifetime.
inline void append_test_text(std::string& out, TokenSlice stream) {
  bool space = false;
  for (const TokenTree& t : stream) {
    if (t.is_group(Delimiter::None) && t.stream.empty()) continue;
    if (t.is_fragment()) {
      if (space) out += ' ';
      append_test_text(out, t.fragment->tokens);
      space = true;
      continue;
    }
    if (space) out += ' ';
    if (t.is_group()) {
      out += open_text(t.delimiter);
      append_test_text(out, t.stream);
      out += close_text(t.delimiter);
    } else {
      out += to_string(t);
    }
    space = !t.is_punct('\'') || t.spacing != Spacing::Joint;
  }
}
inline std::string test_text(TokenSlice stream) {
  std::string out;
  append_test_text(out, stream);
  return out;
}

// Source text re-printed as canonical token text, for comparing with generated tokens.
inline std::string canon(StringView rust) {
  auto tokens = lex(rust);
  if (!tokens) return "<lex error: " + std::string(tokens.error().message) + ">";
  return test_text(*tokens);
}

// Lexes `rust` with a distinct span per token and remembers each span's token text.
struct SpannedSource {
  TokenStream tokens;
  Vec<std::string> texts;  // span id - 1 -> text of the token (a group: its delimiter)
  std::string error;

  explicit SpannedSource(StringView rust) {
    LexOptions options;
    options.number_spans = true;
    Vec<std::uint32_t> positions;
    options.positions = &positions;
    auto lexed = lex(rust, options);
    if (!lexed) {
      error = lexed.error().message;
      return;
    }
    tokens = std::move(lexed).value();
    texts.resize(positions.size());
    record(tokens);
  }

  // The text of the token a span points at; "<call site>" for span 0.
  std::string at(SpanId span) const {
    if (span == kCallSite) return "<call site>";
    if (span - 1 < texts.size()) return texts[span - 1];
    return "<span " + std::to_string(span) + ">";
  }

 private:
  void record(TokenSlice s) {
    for (const TokenTree& t : s) {
      if (t.is_group()) {
        set(t.open, open_text(t.delimiter));
        set(t.close, close_text(t.delimiter));
        record(t.stream);
      } else {
        set(t.span, std::string(to_string(t)));
      }
    }
  }
  void set(SpanId span, std::string text) {
    if (span >= 1 && span - 1 < texts.size() && texts[span - 1].empty())
      texts[span - 1] = std::move(text);
  }
};

struct Expansion {
  bool is_error = false;
  std::string text;      // the generated tokens, canonical
  std::string message;   // the error's message
  std::string start_at;  // the token text the error starts at, or "<call site>"
  std::string end_at;    // the token text the error ends at
};

// Reads `::core::compile_error! { "message" }` back, if that is what `out` is.
inline bool read_compile_error(TokenSlice out, std::string& message, SpanId& start, SpanId& end) {
  if (out.size() != 8 || !out[5].is_ident("compile_error") || !out[7].is_group(Delimiter::Brace) ||
      out[7].stream.size() != 1 || !out[7].stream[0].is_literal())
    return false;
  auto lit = parse_string_literal(out[7].stream[0].text);
  message = std::string(lit ? lit->value.view() : out[7].stream[0].text);
  start = out[0].span;
  end = out[7].stream[0].span;
  return true;
}

inline Expansion expand(DeriveEntry entry, StringView rust) {
  Expansion e;
  SpannedSource src(rust);
  if (!src.error.empty()) {
    e.is_error = true;
    e.message = "<lex error: " + src.error + ">";
    return e;
  }
  TokenStream out = flatten(entry(src.tokens));
  SpanId start = 0, end = 0;
  if (read_compile_error(out, e.message, start, end)) {
    e.is_error = true;
    e.start_at = src.at(start);
    e.end_at = src.at(end);
    return e;
  }
  e.text = test_text(out);
  return e;
}

}  // namespace memcraft::testing
