#include "tokens/token.h"

#include <algorithm>
#include <utility>

#include "tokens/template.h"

namespace memcraft {

TokenTree::TokenTree() = default;
TokenTree::TokenTree(const TokenTree& other) = default;
TokenTree::TokenTree(TokenTree&& other) noexcept = default;
TokenTree& TokenTree::operator=(const TokenTree& other) = default;
TokenTree& TokenTree::operator=(TokenTree&& other) noexcept = default;
TokenTree::~TokenTree() = default;

TokenTree TokenTree::ident(std::string text, SpanId span) {
  TokenTree t;
  t.kind = TokenKind::Ident;
  t.text = std::move(text);
  t.span = span;
  return t;
}

TokenTree TokenTree::punct(char ch, Spacing spacing, SpanId span) {
  TokenTree t;
  t.kind = TokenKind::Punct;
  t.ch = ch;
  t.spacing = spacing;
  t.span = span;
  return t;
}

TokenTree TokenTree::literal(std::string text, SpanId span) {
  TokenTree t;
  t.kind = TokenKind::Literal;
  t.text = std::move(text);
  t.span = span;
  return t;
}

TokenTree TokenTree::group(Delimiter delimiter, TokenStream stream, SpanId span) {
  return group(delimiter, std::move(stream), span, span, span);
}

TokenTree TokenTree::group(Delimiter delimiter, TokenStream stream, SpanId span, SpanId open,
                           SpanId close) {
  TokenTree t;
  t.kind = TokenKind::Group;
  t.delimiter = delimiter;
  t.stream = std::move(stream);
  t.span = span;
  t.open = open;
  t.close = close;
  return t;
}

void respan(TokenStream& stream, SpanId span) {
  // A fragment's tokens all carry the call site: spanned otherwise they are single tokens again.
  bool fragments = false;
  for (const TokenTree& t : stream) fragments = fragments || t.is_fragment();
  if (fragments) {
    TokenStream tokens;
    tokens.reserve(stream.size());
    for (TokenTree& t : stream) {
      if (t.is_fragment()) {
        extend(tokens, t.fragment->tokens);
      } else {
        tokens.push_back(std::move(t));
      }
    }
    stream = std::move(tokens);
  }
  for (TokenTree& t : stream) {
    t.span = span;
    t.from_input = false;
    if (t.is_group()) {
      t.open = span;
      t.close = span;
      respan(t.stream, span);
    }
  }
}

namespace {

void flatten_into(TokenStream& out, const TokenStream& stream) {
  for (const TokenTree& t : stream) {
    if (t.is_fragment()) {
      flatten_into(out, t.fragment->tokens);
    } else if (t.is_group()) {
      TokenTree copy = t;
      copy.stream.clear();
      flatten_into(copy.stream, t.stream);
      out.push_back(std::move(copy));
    } else {
      out.push_back(t);
    }
  }
}

}  // namespace

TokenStream flatten(const TokenStream& stream) {
  TokenStream out;
  flatten_into(out, stream);
  return out;
}

void reserve_more(TokenStream& out, std::size_t n) {
  if (out.capacity() - out.size() >= n) return;
  out.reserve(std::max(out.size() + n, 2 * out.capacity()));
}

void extend(TokenStream& out, const TokenStream& more) {
  reserve_more(out, more.size());
  out.insert(out.end(), more.begin(), more.end());
}

void extend(TokenStream& out, TokenStream&& more) {
  if (out.empty()) {
    out = std::move(more);
    return;
  }
  reserve_more(out, more.size());
  for (TokenTree& t : more) out.push_back(std::move(t));
}

}  // namespace memcraft
