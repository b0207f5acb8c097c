// Token trees as the compiler hands them over and as we hand them back.
#pragma once

#include <cstdint>
#include <utility>

#include "base/arena.h"
#include "base/span.h"
#include "base/string_view.h"
#include "base/vec.h"

namespace memcraft {

// A Fragment stands for a run of constant template tokens (see tokens/template.h): quoting
// copies one token instead of the run, and the answer carries the run as text the bridge lexes
// once per request.
enum class TokenKind : std::uint8_t { Ident, Punct, Literal, Group, Fragment };
enum class Delimiter : std::uint8_t { Parenthesis, Bracket, Brace, None };
enum class Spacing : std::uint8_t { Alone, Joint };

struct TokenTree;
// Built by appending; its memory is the request's arena's.
using TokenStream = Vec<TokenTree, ArenaBytes>;
struct Fragment;

// A run of token trees that is never changed once made: a group's contents, in the arena
// (base/arena.h), or a view of a stream that outlives it.
class TokenSlice {
 public:
  TokenSlice() = default;
  TokenSlice(const TokenTree* data, std::size_t size)
      : data_(data), size_(static_cast<std::uint32_t>(size)) {}
  // A stream is read as a slice of it (never keep one past the stream: a group's contents go
  // through `arena_slice`).
  TokenSlice(const TokenStream& stream);  // NOLINT(google-explicit-constructor)

  MC_ALWAYS_INLINE const TokenTree* begin() const { return data_; }
  const TokenTree* end() const;
  MC_ALWAYS_INLINE const TokenTree* data() const { return data_; }
  MC_ALWAYS_INLINE std::size_t size() const { return size_; }
  MC_ALWAYS_INLINE bool empty() const { return size_ == 0; }
  const TokenTree& operator[](std::size_t i) const;
  MC_ALWAYS_INLINE const TokenTree& front() const { return *data_; }
  const TokenTree& back() const;
  // A copy to build on.
  TokenStream to_stream() const;

 private:
  const TokenTree* data_ = nullptr;
  std::uint32_t size_ = 0;
};

// A token as plain data: its text and a group's contents live in the arena or in a cache that
// outlives every request, so trees copy, move and die without touching the heap.
struct TokenTree {
  TokenKind kind = TokenKind::Punct;
  Spacing spacing = Spacing::Alone;       // puncts
  Delimiter delimiter = Delimiter::None;  // groups
  char ch = 0;                            // puncts
  // Exactly as the request carried it (the decoder sets it; whoever changes such a token
  // clears it), so the answer can name it by its span id instead of spelling it out.
  bool from_input = false;
  SpanId span = kCallSite;             // a group's whole span
  SpanId open = kCallSite;             // a group's opening delimiter
  SpanId close = kCallSite;            // a group's closing delimiter
  StringView text;                     // idents (with `r#` when raw), literals exactly as written
  const Fragment* fragment = nullptr;  // fragments
  TokenSlice stream;                   // a group's contents

  // The text is copied into the arena; the contents too.
  static TokenTree ident(StringView text, SpanId span = kCallSite);
  static TokenTree punct(char ch, Spacing spacing = Spacing::Alone, SpanId span = kCallSite);
  static TokenTree literal(StringView text, SpanId span = kCallSite);
  static TokenTree group(Delimiter delimiter, TokenSlice stream, SpanId span = kCallSite);
  static TokenTree group(Delimiter delimiter, TokenSlice stream, SpanId span, SpanId open,
                         SpanId close);
  // The group takes a stream built for it as it is, without a copy (see `frozen`).
  static TokenTree group(Delimiter delimiter, TokenStream&& stream, SpanId span = kCallSite);
  static TokenTree group(Delimiter delimiter, TokenStream&& stream, SpanId span, SpanId open,
                         SpanId close);

  MC_ALWAYS_INLINE bool is_ident() const { return kind == TokenKind::Ident; }
  MC_ALWAYS_INLINE bool is_ident(StringView s) const {
    return kind == TokenKind::Ident && text == s;
  }
  MC_ALWAYS_INLINE bool is_punct() const { return kind == TokenKind::Punct; }
  MC_ALWAYS_INLINE bool is_punct(char c) const { return kind == TokenKind::Punct && ch == c; }
  MC_ALWAYS_INLINE bool is_literal() const { return kind == TokenKind::Literal; }
  MC_ALWAYS_INLINE bool is_group() const { return kind == TokenKind::Group; }
  MC_ALWAYS_INLINE bool is_group(Delimiter d) const {
    return kind == TokenKind::Group && delimiter == d;
  }
  MC_ALWAYS_INLINE bool is_fragment() const { return kind == TokenKind::Fragment; }

  // The span an error at this token starts with: a group's opening delimiter.
  MC_ALWAYS_INLINE SpanId first_span() const { return kind == TokenKind::Group ? open : span; }
  // The span an error at this token ends with: a group's closing delimiter.
  MC_ALWAYS_INLINE SpanId last_span() const { return kind == TokenKind::Group ? close : span; }
};

MC_ALWAYS_INLINE TokenSlice::TokenSlice(const TokenStream& stream)
    : data_(stream.data()), size_(static_cast<std::uint32_t>(stream.size())) {}
MC_ALWAYS_INLINE const TokenTree* TokenSlice::end() const { return data_ + size_; }
MC_ALWAYS_INLINE const TokenTree& TokenSlice::operator[](std::size_t i) const { return data_[i]; }
MC_ALWAYS_INLINE const TokenTree& TokenSlice::back() const { return data_[size_ - 1]; }

// A copy of `stream` in the arena.
TokenSlice arena_slice(TokenSlice stream);

// The stream's tokens where they are, for a node or a group to keep: an arena stream's memory
// stays until the arena's scope ends, so the stream is taken (left empty) and its buffer kept.
inline TokenSlice frozen(TokenStream&& stream) {
  TokenStream taken(std::move(stream));
  return TokenSlice(taken);
}

// Whether an invisible group (what a declarative macro's `$t:ty` or `$m:meta` arrives in) is
// among the stream's own tokens; their groups' contents are not looked at.
MC_ALWAYS_INLINE bool holds_invisible_group(TokenSlice tokens) {
  for (const TokenTree& t : tokens)
    if (t.is_group(Delimiter::None)) return true;
  return false;
}

// Marks every token of the stream, groups included, as not the request's own.
void forget_input(TokenStream& stream);

// Sets every span of the stream, groups included (tokens parsed out of a string literal).
void respan(TokenStream& stream, SpanId span);

// Appends `tokens` to `out` with every span set as `respan` sets them.
void append_respanned(TokenStream& out, TokenSlice tokens, SpanId span);

// The stream with every fragment replaced by the tokens it stands for, recursively: for readers
// that look at generated tokens one by one (tests, tools).
TokenStream flatten(TokenSlice stream);

// Whether `pred` holds for some token of the stream, groups' contents included (not a group's
// own token, nor a fragment's). Without recursion, and without a stack for a stream that holds
// no group, as a field's type mostly does.
template <class Pred>
bool any_token(TokenSlice tokens, Pred pred) {
  bool groups = false;
  for (const TokenTree& t : tokens) {
    if (t.is_group()) {
      groups = true;
    } else if (pred(t)) {
      return true;
    }
  }
  if (!groups) return false;
  Vec<TokenSlice, ArenaBytes> pending;
  for (const TokenTree& t : tokens)
    if (t.is_group()) pending.push_back(t.stream);
  while (!pending.empty()) {
    TokenSlice s = pending.back();
    pending.pop_back();
    for (const TokenTree& t : s) {
      if (t.is_group()) {
        pending.push_back(t.stream);
      } else if (pred(t)) {
        return true;
      }
    }
  }
  return false;
}

// Appends `more` to `out`.
void extend(TokenStream& out, TokenSlice more);

}  // namespace memcraft
