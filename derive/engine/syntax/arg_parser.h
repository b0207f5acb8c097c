// A cursor over an attribute's argument list (the tokens inside `#[name(...)]`).
//
// Errors point at the next token not yet read (for a group, its opening delimiter); when no
// token is left they are prefixed with "unexpected end of input, " and point at the closing
// delimiter of the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "syntax/error.h"
#include "tokens/token.h"

namespace memcraft {

class ArgParser {
 public:
  ArgParser(const TokenStream& tokens, SpanId close_span) : tokens_(tokens), close_(close_span) {}
  // The contents of a delimited group.
  explicit ArgParser(const TokenTree& group) : tokens_(group.stream), close_(group.close) {}

  bool at_end() const { return pos_ >= tokens_.size(); }
  const TokenTree* peek(std::size_t ahead = 0) const {
    return pos_ + ahead < tokens_.size() ? &tokens_[pos_ + ahead] : nullptr;
  }
  const TokenTree& advance() { return tokens_[pos_++]; }
  std::size_t position() const { return pos_; }

  // An error at the current position, by the rule above.
  SpannedError error(const std::string& message) const;

  bool peek_punct(char c) const { return peek() && peek()->is_punct(c); }
  bool eat_punct(char c);
  Status expect_punct(char c);
  // An identifier; keywords only when `allow_keywords`.
  Result<TokenTree> expect_ident(bool allow_keywords);
  Result<TokenTree> expect_group(Delimiter delimiter);
  // A path: identifiers (keywords such as `crate` allowed) separated by `::`, optionally
  // with a leading `::`.
  Result<TokenStream> parse_path();
  // One expression, up to a top-level `,` or the end.
  Result<TokenStream> parse_expr();
  // An integer literal of any base, suffix ignored, that fits 32 bits.
  Result<std::uint32_t> parse_u32();

 private:
  Status parse_operand(TokenStream& out, int depth);

  const TokenStream& tokens_;
  SpanId close_;
  std::size_t pos_ = 0;
};

}  // namespace memcraft
