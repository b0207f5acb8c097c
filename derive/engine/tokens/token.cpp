#include "tokens/token.h"

#include <algorithm>
#include <utility>

#include "tokens/template.h"

namespace memcraft {

namespace {

// Groups nest as deep as the input does, so trees are copied and freed with a list of the
// streams still to do instead of one native frame per level.

void copy_shallow(const TokenTree& from, TokenTree& to) {
  to.kind = from.kind;
  to.spacing = from.spacing;
  to.delimiter = from.delimiter;
  to.ch = from.ch;
  to.from_input = from.from_input;
  to.fragment = from.fragment;
  to.text = from.text;
  to.span = from.span;
  to.open = from.open;
  to.close = from.close;
}

bool has_nested_groups(const TokenStream& stream) {
  for (const TokenTree& t : stream)
    if (!t.stream.empty()) return true;
  return false;
}

void copy_stream(const TokenStream& from, TokenStream& to) {
  struct Copy {
    const TokenStream* from;
    TokenStream* to;
  };
  std::vector<Copy> pending{{&from, &to}};
  while (!pending.empty()) {
    Copy c = pending.back();
    pending.pop_back();
    c.to->resize(c.from->size());
    for (std::size_t i = 0; i < c.from->size(); ++i) {
      copy_shallow((*c.from)[i], (*c.to)[i]);
      if (!(*c.from)[i].stream.empty())
        pending.push_back({&(*c.from)[i].stream, &(*c.to)[i].stream});
    }
  }
}

}  // namespace

TokenTree::TokenTree() = default;

TokenTree::TokenTree(const TokenTree& other) {
  copy_shallow(other, *this);
  if (other.stream.empty()) return;
  if (!has_nested_groups(other.stream)) {
    stream = other.stream;  // one level: its trees copy without recursing
  } else {
    copy_stream(other.stream, stream);
  }
}

TokenTree::TokenTree(TokenTree&& other) noexcept = default;

TokenTree& TokenTree::operator=(const TokenTree& other) {
  if (this != &other) *this = TokenTree(other);
  return *this;
}

TokenTree& TokenTree::operator=(TokenTree&& other) noexcept = default;

TokenTree::~TokenTree() {
  if (!has_nested_groups(stream)) return;  // the members' own destructors do not recurse
  std::vector<TokenStream> pending;
  pending.push_back(std::move(stream));
  while (!pending.empty()) {
    TokenStream s = std::move(pending.back());
    pending.pop_back();
    for (TokenTree& t : s)
      if (!t.stream.empty()) pending.push_back(std::move(t.stream));
  }  // each `s` is freed holding only trees without contents
}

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

namespace {

// A fragment's tokens all carry the call site: spanned otherwise they are single tokens again.
void inline_fragments(TokenStream& stream) {
  bool fragments = false;
  for (const TokenTree& t : stream) fragments = fragments || t.is_fragment();
  if (!fragments) return;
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

}  // namespace

void respan(TokenStream& stream, SpanId span) {
  std::vector<TokenStream*> pending{&stream};
  while (!pending.empty()) {
    TokenStream* s = pending.back();
    pending.pop_back();
    inline_fragments(*s);
    for (TokenTree& t : *s) {
      t.span = span;
      t.from_input = false;
      if (t.is_group()) {
        t.open = span;
        t.close = span;
        pending.push_back(&t.stream);
      }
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
