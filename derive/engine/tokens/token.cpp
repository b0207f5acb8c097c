#include "tokens/token.h"

#include <cstring>
#include <utility>

#include "base/arena.h"
#include "tokens/template.h"

namespace memcraft {

TokenStream TokenSlice::to_stream() const { return TokenStream(begin(), end()); }

TokenSlice arena_slice(TokenSlice stream) {
  if (stream.empty()) return {};
  void* p = arena_allocate(stream.size() * sizeof(TokenTree));
  std::memcpy(p, stream.data(), stream.size() * sizeof(TokenTree));
  return TokenSlice(static_cast<const TokenTree*>(p), stream.size());
}

TokenTree TokenTree::ident(StringView text, SpanId span) {
  TokenTree t;
  t.kind = TokenKind::Ident;
  t.text = arena_copy(text);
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

TokenTree TokenTree::literal(StringView text, SpanId span) {
  TokenTree t;
  t.kind = TokenKind::Literal;
  t.text = arena_copy(text);
  t.span = span;
  return t;
}

TokenTree TokenTree::group(Delimiter delimiter, TokenSlice stream, SpanId span) {
  return group(delimiter, stream, span, span, span);
}

TokenTree TokenTree::group(Delimiter delimiter, TokenSlice stream, SpanId span, SpanId open,
                           SpanId close) {
  TokenTree t;
  t.kind = TokenKind::Group;
  t.delimiter = delimiter;
  t.stream = arena_slice(stream);
  t.span = span;
  t.open = open;
  t.close = close;
  return t;
}

TokenTree TokenTree::group(Delimiter delimiter, TokenStream&& stream, SpanId span) {
  return group(delimiter, std::move(stream), span, span, span);
}

TokenTree TokenTree::group(Delimiter delimiter, TokenStream&& stream, SpanId span, SpanId open,
                           SpanId close) {
  TokenTree t = group(delimiter, TokenSlice(), span, open, close);
  t.stream = frozen(std::move(stream));
  return t;
}

namespace {

// No group in the stream nor in its fragments: the common case of a path or a bound.
bool has_groups(TokenSlice stream) {
  for (const TokenTree& t : stream) {
    if (t.is_group()) return true;
    if (t.is_fragment())
      for (const TokenTree& f : t.fragment->tokens)
        if (f.is_group()) return true;
  }
  return false;
}

// Rebuilds `stream` bottom up with `change` applied to every tree, groups included, and the
// fragments replaced by their tokens: group contents are never changed in place. Groups nest
// as deep as the input does, so the walk keeps its own stack instead of recursing.
template <class Change>
TokenStream rebuild(TokenSlice stream, Change change) {
  if (!has_groups(stream)) {
    TokenStream out;
    out.reserve(stream.size());
    for (const TokenTree& t : stream) {
      if (!t.is_fragment()) {
        out.push_back(t);
        change(out.back());
        continue;
      }
      for (const TokenTree& f : t.fragment->tokens) {
        out.push_back(f);
        change(out.back());
      }
    }
    return out;
  }
  struct Frame {
    TokenSlice in;
    std::size_t next;
    TokenStream out;
  };
  Vec<Frame, ArenaBytes> frames;
  frames.push_back(Frame{stream, 0, {}});
  while (true) {
    Frame& f = frames.back();
    if (f.next == f.in.size()) {
      if (frames.size() == 1) return std::move(f.out);
      TokenStream done = std::move(f.out);
      frames.pop_back();
      Frame& parent = frames.back();
      TokenTree group = parent.in[parent.next - 1];
      group.stream = frozen(std::move(done));
      change(group);
      parent.out.push_back(group);
      continue;
    }
    const TokenTree& t = f.in[f.next++];
    if (t.is_fragment()) {
      // A fragment's tokens all carry the call site: changed, they are single tokens again.
      // Fragments are short and hold no fragment.
      extend(f.out, rebuild(t.fragment->tokens, change));
      continue;
    }
    if (t.is_group()) {
      frames.push_back(Frame{t.stream, 0, {}});
      continue;
    }
    TokenTree copy = t;
    change(copy);
    f.out.push_back(copy);
  }
}

// Every span of one tree; it is no longer the request's own.
MC_ALWAYS_INLINE void give_span(TokenTree& t, SpanId span) {
  t.span = span;
  t.from_input = false;
  if (t.is_group()) {
    t.open = span;
    t.close = span;
  }
}

}  // namespace

void respan(TokenStream& stream, SpanId span) {
  stream = rebuild(stream, [span](TokenTree& t) { give_span(t, span); });
}

void append_respanned(TokenStream& out, TokenSlice tokens, SpanId span) {
  bool single_tokens = true;
  for (const TokenTree& t : tokens)
    single_tokens = single_tokens && !t.is_group() && !t.is_fragment();
  if (!single_tokens) {
    TokenStream copy = tokens.to_stream();
    respan(copy, span);
    extend(out, copy);
    return;
  }
  const std::size_t from = out.size();
  extend(out, tokens);
  TokenTree* appended = out.data() + from;
  for (std::size_t i = 0; i < tokens.size(); ++i) give_span(appended[i], span);
}

void forget_input(TokenStream& stream) {
  stream = rebuild(stream, [](TokenTree& t) { t.from_input = false; });
}

TokenStream flatten(TokenSlice stream) {
  return rebuild(stream, [](TokenTree&) {});
}

void extend(TokenStream& out, TokenSlice more) { out.insert(out.end(), more.begin(), more.end()); }

}  // namespace memcraft
