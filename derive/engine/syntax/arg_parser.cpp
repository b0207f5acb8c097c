#include "syntax/arg_parser.h"

#include "syntax/keywords.h"
#include "tokens/literal.h"

namespace memcraft {
namespace {

constexpr int kMaxExprDepth = 64;

bool is_binary_operator_start(char c) {
  switch (c) {
    case '+': case '-': case '*': case '/': case '%': case '^': case '&': case '|': case '=':
    case '!': case '<': case '>': case '.':
      return true;
    default:
      return false;
  }
}

}  // namespace

SpannedError ArgParser::error(const std::string& message) const {
  if (const TokenTree* t = peek()) return SpannedError::at(t->first_span(), message);
  return SpannedError::at(close_, "unexpected end of input, " + message);
}

bool ArgParser::eat_punct(char c) {
  if (!peek_punct(c)) return false;
  ++pos_;
  return true;
}

Status ArgParser::expect_punct(char c) {
  if (eat_punct(c)) return ok_status();
  return error(std::string("expected `") + c + "`");
}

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
      case Delimiter::Parenthesis: return error("expected parentheses");
      case Delimiter::Bracket: return error("expected square brackets");
      case Delimiter::Brace: return error("expected curly braces");
      case Delimiter::None: return error("expected invisible group");
    }
  }
  return advance();
}

Result<TokenStream> ArgParser::parse_path() {
  TokenStream out;
  if (peek_punct(':') && peek(1) && peek(1)->is_punct(':')) {
    out.push_back(advance());
    out.push_back(advance());
  }
  while (true) {
    MC_TRY(TokenTree segment, expect_ident(true));
    out.push_back(std::move(segment));
    if (peek_punct(':') && peek()->spacing == Spacing::Joint && peek(1) && peek(1)->is_punct(':')) {
      out.push_back(advance());
      out.push_back(advance());
      continue;
    }
    return out;
  }
}

Status ArgParser::parse_operand(TokenStream& out, int depth) {
  if (depth > kMaxExprDepth) return error("expression nested too deeply");
  // Prefix operators.
  while (peek() && (peek()->is_punct('-') || peek()->is_punct('!') || peek()->is_punct('*') ||
                    peek()->is_punct('&'))) {
    out.push_back(advance());
    if (peek() && peek()->is_ident("mut")) out.push_back(advance());
  }
  const TokenTree* t = peek();
  if (!t) return error("expected an expression");
  if (t->is_literal() || t->is_group()) {
    out.push_back(advance());
  } else if (t->is_ident() || t->is_punct(':')) {
    MC_TRY(TokenStream path, parse_path());
    extend(out, std::move(path));
  } else {
    return error("expected an expression");
  }
  // Postfix: calls, indexing, field access, `?`.
  while (const TokenTree* p = peek()) {
    if (p->is_group(Delimiter::Parenthesis) || p->is_group(Delimiter::Bracket) || p->is_punct('?')) {
      out.push_back(advance());
    } else if (p->is_punct('.') && p->spacing == Spacing::Alone && peek(1) &&
               (peek(1)->is_ident() || peek(1)->is_literal())) {
      out.push_back(advance());
      out.push_back(advance());
    } else {
      break;
    }
  }
  return ok_status();
}

Result<TokenStream> ArgParser::parse_expr() {
  TokenStream out;
  MC_CHECK(parse_operand(out, 0));
  while (const TokenTree* t = peek()) {
    if (t->is_ident("as")) {
      out.push_back(advance());
      MC_TRY(TokenStream ty, parse_path());
      extend(out, std::move(ty));
      continue;
    }
    if (!t->is_punct() || !is_binary_operator_start(t->ch)) break;
    // A (possibly multi-character) operator, then another operand.
    out.push_back(advance());
    while (out.back().spacing == Spacing::Joint && peek() && peek()->is_punct() &&
           is_binary_operator_start(peek()->ch))
      out.push_back(advance());
    MC_CHECK(parse_operand(out, 0));
  }
  return out;
}

Result<std::uint32_t> ArgParser::parse_u32() {
  const TokenTree* t = peek();
  if (!t || !t->is_literal()) return error("expected integer literal");
  auto lit = parse_integer_literal(t->text);
  if (!lit || lit->negative) return error("expected integer literal");
  if (lit->overflow || lit->magnitude > 0xFFFFFFFFu)
    return error("number too large to fit in target type");
  ++pos_;
  return static_cast<std::uint32_t>(lit->magnitude);
}

}  // namespace memcraft
