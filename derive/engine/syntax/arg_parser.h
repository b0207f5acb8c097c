// A reader of an attribute's argument list (the tokens inside `#[name(...)]`), over the
// parser's cursor: paths and expressions are read by the grammar's own rules, invisible groups
// looked through as everywhere else.
//
// Errors point at the next token not yet read (for a group, its opening delimiter); when no
// token is left they are prefixed with "unexpected end of input, " and point at the closing
// delimiter of the list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/error.h"
#include "base/text.h"
#include "syntax/cursor.h"
#include "syntax/grammar.h"
#include "tokens/token.h"

namespace memcraft {

class ArgParser {
 public:
  ArgParser(TokenSlice tokens, SpanId close_span) : cursor_(tokens, close_span) {}
  // The contents of a delimited group.
  explicit ArgParser(const TokenTree& group) : cursor_(group) {}

  bool at_end() const { return cursor_.at_end(); }
  const TokenTree* peek(std::size_t ahead = 0) const { return cursor_.peek(ahead); }
  const TokenTree& advance() { return cursor_.next(); }
  // An invisible group starts here (a `$e:expr` value).
  bool at_invisible_group() const { return cursor_.invisible_group() != nullptr; }

  // An error at the current position, by the rule above.
  SpannedError error(const Text& message) const;

  bool peek_punct(char c) const { return cursor_.peek_punct(c); }
  bool eat_punct(char c);
  Status expect_punct(char c);
  // An identifier; keywords only when `allow_keywords`.
  Result<TokenTree> expect_ident(bool allow_keywords);
  Result<TokenTree> expect_group(Delimiter delimiter);
  // A path as an attribute's: identifiers (keywords such as `crate` included) separated by
  // `::`, optionally with a leading `::`.
  Result<TokenSlice> parse_path();
  // One expression, up to a top-level `,` or the end.
  Result<TokenSlice> parse_expr();
  // An integer literal of any base, suffix ignored, that fits 32 bits.
  Result<std::uint32_t> parse_u32();

 private:
  Cursor cursor_;
  Grammar grammar_;
};

}  // namespace memcraft
