/*
 * Token-level steps for reading attribute arguments, built on one cursor. The simple readers look
 * at the next token first and move the cursor only on a match, so their errors point at the
 * offending token. Paths and expressions are left to the grammar, and the tokens it passed over
 * are returned.
 */
#include "syntax/arg_parser.h"

#include "syntax/keywords.h"
#include "tokens/literal.h"

namespace memcraft {

// At the end of the input there is no token to point at, so the position is the cursor's end span
// and the message gains a prefix.
SpannedError ArgParser::error(const Text& message) const {
  if (const TokenTree* t = peek()) return SpannedError::at(t->first_span(), message);
  return SpannedError::at(cursor_.end_span(), "unexpected end of input, " + message);
}

bool ArgParser::eat_punct(char c) {
  if (!peek_punct(c)) return false;
  cursor_.next();
  return true;
}

Status ArgParser::expect_punct(char c) {
  if (eat_punct(c)) return ok_status();
  return error(Text("expected `") + c + "`");
}

// With `allow_keywords` false, a keyword is refused like any other token that is not an
// identifier.
Result<TokenTree> ArgParser::expect_ident(bool allow_keywords) {
  const TokenTree* t = peek();
  if (!t || !t->is_ident() || (!allow_keywords && is_keyword(t->text)))
    return error("expected identifier");
  return advance();
}

Result<TokenTree> ArgParser::expect_group(Delimiter delimiter) {
  const TokenTree* t = peek();
  if (!t || !t->is_group(delimiter)) {
    switch (delimiter) {
      case Delimiter::Parenthesis:
        return error("expected parentheses");
      case Delimiter::Bracket:
        return error("expected square brackets");
      case Delimiter::Brace:
        return error("expected curly braces");
      case Delimiter::None:
        return error("expected invisible group");
    }
  }
  return advance();
}

Result<TokenSlice> ArgParser::parse_path() {
  // An entry starts with a path: anything else is reported as a missing identifier.
  if (!peek() || !(peek()->is_ident() || peek()->is_punct(':')))
    return error("expected identifier");
  Cursor::Mark start = cursor_.mark();
  MC_TRY_STATUS(grammar_.path(cursor_, PathStyle::Attribute));
  return cursor_.tokens_since(start);
}

Result<TokenSlice> ArgParser::parse_expr() {
  // A missing expression is caught before the grammar runs, so `name = ,` is reported at the
  // comma.
  if (at_end() || peek_punct(',')) return error("expected an expression");
  Cursor::Mark start = cursor_.mark();
  MC_TRY_STATUS(grammar_.expression(cursor_));
  return cursor_.tokens_since(start);
}

Result<std::uint32_t> ArgParser::parse_u32() {
  const TokenTree* t = peek();
  if (!t || !t->is_literal()) return error("expected integer literal");
  auto lit = parse_integer_literal(t->text);
  if (!lit || lit->negative) return error("expected integer literal");
  // 4294967295 passes and 4294967296 does not. `overflow` is tested as well as the magnitude, for
  // literals the parser itself flags as too large.
  if (lit->overflow || lit->magnitude > 0xFFFFFFFFu)
    return error("number too large to fit in target type");
  // Moves on only after every check, so the errors above still point at the literal.
  cursor_.next();
  return static_cast<std::uint32_t>(lit->magnitude);
}

}  // namespace memcraft
