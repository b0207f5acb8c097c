// A read position in a token stream that looks through invisible (None-delimited) groups.
//
// Items written by declarative macros arrive with invisible groups around `$v:vis`, `$t:ty`,
// `$e:expr`, `$m:meta` and the like. The grammar reads through them as if they were not there,
// while the tokens a node keeps are the ones that arrived, groups and all. So the cursor
// flattens its stream once into entries (a token, or the start or end of an invisible group)
// and works by index; delimited groups stay single tokens and get a cursor of their own when
// the grammar enters them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/string_view.h"
#include "base/vec.h"
#include "tokens/token.h"

namespace memcraft {

// The identifier `word` (compared by length first: the grammar asks this a lot).
inline bool is_word(const TokenTree* t, StringView word) {
  return t && t->kind == TokenKind::Ident && t->text == word;
}

class Cursor {
 public:
  using Mark = std::uint32_t;

  // Reads `stream`: a group's contents, or a whole input. `end_span` is where an error at the
  // end points: the group's closing delimiter, or the call site at the top level.
  Cursor(TokenSlice stream, SpanId end_span);
  // Reads the contents of a delimited group.
  explicit Cursor(const TokenTree& group) : Cursor(group.stream, group.close) {}

  Cursor(Cursor&& other) noexcept;
  Cursor& operator=(Cursor&&) = delete;
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  // The `n`-th token ahead, invisible groups looked through; null past the end. The next token
  // is what the grammar asks for nearly every time, so that case is inline.
  MC_ALWAYS_INLINE const TokenTree* peek(std::size_t n = 0) const {
    if (in_place_) return n < end_ - pos_ ? tokens_ + pos_ + n : nullptr;
    if (n == 0 && pos_ < end_ && entries_[pos_].kind == EntryKind::Token)
      return entries_[pos_].tree;
    return peek_further(n);
  }
  bool at_end() const { return peek() == nullptr; }
  bool peek_punct(char c, std::size_t n = 0) const;
  bool peek_ident(StringView text, std::size_t n = 0) const;
  // Two puncts written together (`::`, `->`): `a` joint, then `b`.
  bool peek_joint(char a, char b, std::size_t n = 0) const;
  SpanId end_span() const { return end_span_; }

  // Consumes the next token; the cursor must not be at the end.
  const TokenTree& next();

  // A non-empty invisible group begins at the current position (empty ones skipped): the
  // grammar takes it whole where one fragment stands (a type, an operand).
  const TokenTree* invisible_group() const;
  // Steps over that group, returning a cursor over its contents.
  Cursor enter_invisible_group();
  // Steps over empty invisible groups (an empty `$v:vis`), so that a copy up to here keeps them.
  void skip_empty_groups();

  // Positions for copying what lies between them. A node's copy starts before the invisible
  // groups that open at its first token and ends after those that close at its last one.
  Mark mark() const { return pos_; }
  // The tokens between two marks: invisible groups wholly inside are kept as groups, those
  // only partly inside are looked through. A view of the stream read when they lie in one run
  // of it (always, without invisible groups), else of a copy in the arena.
  TokenSlice tokens_between(Mark from, Mark to) const;
  TokenSlice tokens_since(Mark from) const { return tokens_between(from, pos_); }
  // The tokens since `from` with every invisible group looked through; a view or a copy the same
  // way.
  TokenSlice flat_tokens_since(Mark from) const;

 private:
  enum class EntryKind : std::uint8_t { Token, Open, Close };
  struct Entry {
    const TokenTree* tree = nullptr;
    std::uint32_t close = 0;  // Open: the index of the matching Close
    EntryKind kind = EntryKind::Token;
    bool empty = false;  // Open: no token inside
  };

  Cursor(const Entry* entries, std::uint32_t begin, std::uint32_t end, SpanId end_span)
      : entries_(entries), pos_(begin), end_(end), end_span_(end_span) {}
  void flatten_invisible_groups(TokenSlice stream);
  const TokenTree* peek_further(std::size_t n) const;
  // The index of the `n`-th token at or after the current position, or `end_`.
  std::uint32_t token_index(std::size_t n) const;
  // The first index from `i` that is neither a Close nor an empty group.
  std::uint32_t skip_boundaries(std::uint32_t i) const;
  // The tokens `tokens_between` keeps, in order, to `keep`.
  template <class Keep>
  void each_kept(Mark from, Mark to, Keep keep) const;

  // A stream without invisible groups, nearly every one, is read in place (`tokens_`; positions
  // are its tokens' indices); the others through entries, `owned_` or the enclosing cursor's.
  bool in_place_ = false;
  const TokenTree* tokens_ = nullptr;
  Vec<Entry, ArenaBytes> owned_;
  const Entry* entries_ = nullptr;
  std::uint32_t pos_ = 0;
  std::uint32_t end_ = 0;
  SpanId end_span_ = kCallSite;
};

}  // namespace memcraft
