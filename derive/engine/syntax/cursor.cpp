#include "syntax/cursor.h"

namespace memcraft {

Cursor::Cursor(TokenSlice stream, SpanId end_span) : end_span_(end_span) {
  if (!holds_invisible_group(stream)) {
    in_place_ = true;
    tokens_ = stream.data();
    end_ = static_cast<std::uint32_t>(stream.size());
    return;
  }
  flatten_invisible_groups(stream);
  entries_ = owned_.data();
  end_ = static_cast<std::uint32_t>(owned_.size());
}

Cursor::Cursor(Cursor&& other) noexcept
    : in_place_(other.in_place_),
      tokens_(other.tokens_),
      owned_(std::move(other.owned_)),
      entries_(other.entries_),
      pos_(other.pos_),
      end_(other.end_),
      end_span_(other.end_span_) {}

void Cursor::flatten_invisible_groups(TokenSlice stream) {
  // Without recursion: invisible groups may nest as deep as the input does.
  struct Frame {
    const TokenSlice* stream;
    std::size_t index;
    std::uint32_t open;  // the Open entry of this frame's group
    std::uint32_t tokens_at_open;
  };
  constexpr std::uint32_t kNoGroup = ~std::uint32_t{0};
  owned_.clear();
  Vec<Frame, ArenaBytes> frames{{&stream, 0, kNoGroup, 0}};
  std::uint32_t tokens = 0;
  while (!frames.empty()) {
    Frame& f = frames.back();
    if (f.index == f.stream->size()) {
      if (f.open != kNoGroup) {
        Entry& open = owned_[f.open];
        open.close = static_cast<std::uint32_t>(owned_.size());
        open.empty = tokens == f.tokens_at_open;
        owned_.push_back(Entry{open.tree, 0, EntryKind::Close, false});
      }
      frames.pop_back();
      continue;
    }
    const TokenTree& t = (*f.stream)[f.index++];
    if (t.is_group(Delimiter::None)) {
      auto open = static_cast<std::uint32_t>(owned_.size());
      owned_.push_back(Entry{&t, 0, EntryKind::Open, false});
      frames.push_back(Frame{&t.stream, 0, open, tokens});  // `f` is not used past here
    } else {
      owned_.push_back(Entry{&t, 0, EntryKind::Token, false});
      ++tokens;
    }
  }
}

std::uint32_t Cursor::token_index(std::size_t n) const {
  if (in_place_) return n < end_ - pos_ ? pos_ + static_cast<std::uint32_t>(n) : end_;
  for (std::uint32_t i = pos_; i < end_; ++i) {
    if (entries_[i].kind != EntryKind::Token) continue;
    if (n == 0) return i;
    --n;
  }
  return end_;
}

const TokenTree* Cursor::peek_further(std::size_t n) const {
  std::uint32_t i = token_index(n);
  if (i >= end_) return nullptr;
  return in_place_ ? tokens_ + i : entries_[i].tree;
}

bool Cursor::peek_punct(char c, std::size_t n) const {
  const TokenTree* t = peek(n);
  return t && t->is_punct(c);
}

bool Cursor::peek_ident(StringView text, std::size_t n) const { return is_word(peek(n), text); }

bool Cursor::peek_joint(char a, char b, std::size_t n) const {
  const TokenTree* t = peek(n);
  return t && t->is_punct(a) && t->spacing == Spacing::Joint && peek_punct(b, n + 1);
}

std::uint32_t Cursor::skip_boundaries(std::uint32_t i) const {
  if (in_place_) return i;
  while (i < end_) {
    const Entry& e = entries_[i];
    if (e.kind == EntryKind::Close) {
      ++i;
    } else if (e.kind == EntryKind::Open && e.empty) {
      i = e.close + 1;
    } else {
      break;
    }
  }
  return i;
}

const TokenTree& Cursor::next() {
  if (in_place_) return tokens_[pos_++];
  pos_ = token_index(0) + 1;
  const TokenTree& t = *entries_[pos_ - 1].tree;
  // Past the ends of invisible groups closing here, so a copy up to here includes them.
  while (pos_ < end_ && entries_[pos_].kind == EntryKind::Close) ++pos_;
  return t;
}

const TokenTree* Cursor::invisible_group() const {
  if (in_place_) return nullptr;
  std::uint32_t i = skip_boundaries(pos_);
  return i < end_ && entries_[i].kind == EntryKind::Open ? entries_[i].tree : nullptr;
}

Cursor Cursor::enter_invisible_group() {
  std::uint32_t open = skip_boundaries(pos_);
  const Entry& e = entries_[open];
  Cursor inner(entries_, open + 1, e.close, e.tree->close);
  pos_ = e.close + 1;
  while (pos_ < end_ && entries_[pos_].kind == EntryKind::Close) ++pos_;
  return inner;
}

void Cursor::skip_empty_groups() { pos_ = skip_boundaries(pos_); }

template <class Keep>
void Cursor::each_kept(Mark from, Mark to, Keep keep) const {
  std::uint32_t i = from;
  while (i < to) {
    const Entry& e = entries_[i];
    if (e.kind == EntryKind::Token) {
      keep(e.tree);
      ++i;
    } else if (e.kind == EntryKind::Open && e.close < to) {
      keep(e.tree);
      i = e.close + 1;
    } else {
      ++i;  // a group boundary only one side of which is in the range
    }
  }
}

namespace {

// The trees given one by one, as a view when each follows the one before in memory.
class Run {
 public:
  void add(const TokenTree* t) {
    if (size_ == 0) first_ = t;
    in_place_ = in_place_ && t == first_ + size_;
    ++size_;
  }
  bool in_place() const { return in_place_; }
  TokenSlice view() const { return TokenSlice(first_, size_); }
  std::size_t size() const { return size_; }

 private:
  const TokenTree* first_ = nullptr;
  std::size_t size_ = 0;
  bool in_place_ = true;
};

// The trees `each` hands to the function it is given, as a view when each follows the one
// before in memory, else as a copy in the arena (`each` is then asked again).
template <class Each>
TokenSlice view_or_copy(Each each) {
  Run run;
  each([&run](const TokenTree* t) { run.add(t); });
  if (run.in_place()) return run.view();
  TokenStream copy;
  copy.reserve(run.size());
  each([&copy](const TokenTree* t) { copy.push_back(*t); });
  return frozen(std::move(copy));
}

}  // namespace

TokenSlice Cursor::tokens_between(Mark from, Mark to) const {
  if (in_place_) return TokenSlice(tokens_ + from, to - from);
  return view_or_copy([&](auto keep) { each_kept(from, to, keep); });
}

TokenSlice Cursor::flat_tokens_since(Mark from) const {
  if (in_place_) return TokenSlice(tokens_ + from, pos_ - from);
  return view_or_copy([&](auto keep) {
    for (std::uint32_t i = from; i < pos_; ++i)
      if (entries_[i].kind == EntryKind::Token) keep(entries_[i].tree);
  });
}

}  // namespace memcraft
