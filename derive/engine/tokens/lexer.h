// A lexer for the whole Rust token grammar: source text to token trees.
#pragma once

#include "base/string_view.h"

#include "base/error.h"
#include "tokens/token.h"

namespace memcraft {

struct LexOptions {
  // Every token gets this span (tokens parsed out of a string literal carry the literal's).
  // When `number_spans` is set instead, tokens get consecutive ids starting at `first_span`
  // in source order, and `positions` records each id's byte offset.
  SpanId span = kCallSite;
  bool number_spans = false;
  SpanId first_span = 1;
  Vec<std::uint32_t>* positions = nullptr;  // indexed by span - first_span
};

// Lexes `source` into token trees: doc comments become `#[doc = "..."]` / `#![doc = "..."]`,
// other comments are dropped, `'a` becomes a joint `'` and the ident `a`. Fails on unbalanced
// delimiters, unterminated literals and comments, and characters that start no token.
Result<TokenStream> lex(StringView source, const LexOptions& options = {});

}  // namespace memcraft
