#include "tokens/wire.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "base/arena.h"
#include "base/option.h"
#include "base/punct.h"
#include "base/text.h"
#include "base/vec.h"
#include "tokens/lexer.h"
#include "tokens/template.h"

namespace memcraft {
namespace {

class WireReader {
 public:
  // `inputs` (answers only): the request's tokens by span id.
  WireReader(const unsigned char* data, std::size_t len,
             const Vec<std::pair<SpanId, const TokenTree*>>* inputs, bool answer,
             bool texts_in_place)
      : data_(data), len_(len), inputs_(inputs), answer_(answer), texts_in_place_(texts_in_place) {}

  MC_ALWAYS_INLINE bool read_u8(unsigned char& out) {
    if (pos_ >= len_) return false;
    out = data_[pos_++];
    return true;
  }
  // A token's span id in a request: they rise token by token (the bridge numbers them in
  // order), or none of the request's tokens can be named by its id.
  MC_ALWAYS_INLINE bool read_span(SpanId& out) {
    if (!read_u32(out)) return false;
    if (out <= last_span_) rising_ = false;
    last_span_ = out;
    return true;
  }
  bool spans_rise() const { return rising_; }

  // The request's token with this id: `inputs_` rises by id.
  const TokenTree* find_input(SpanId span) const {
    std::size_t lo = 0, hi = inputs_->size();
    while (lo < hi) {
      std::size_t mid = (lo + hi) / 2;
      if ((*inputs_)[mid].first < span) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    if (lo == inputs_->size() || (*inputs_)[lo].first != span) return nullptr;
    return (*inputs_)[lo].second;
  }

  MC_ALWAYS_INLINE bool read_u32(std::uint32_t& out) {
    if (len_ - pos_ < 4 || pos_ > len_) return false;
    out = static_cast<std::uint32_t>(data_[pos_]) |
          static_cast<std::uint32_t>(data_[pos_ + 1]) << 8 |
          static_cast<std::uint32_t>(data_[pos_ + 2]) << 16 |
          static_cast<std::uint32_t>(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return true;
  }
  bool read_text(StringView& out) {
    std::uint32_t n = 0;
    if (!read_u32(n) || len_ - pos_ < n) return false;
    out = StringView(reinterpret_cast<const char*>(data_ + pos_), n);
    if (!texts_in_place_) out = arena_copy(out);
    pos_ += n;
    return true;
  }

  // Reads the whole buffer. Groups are read with a stack of the streams being filled rather
  // than by recursion, so nesting costs no native stack. Fails with no message on malformed
  // bytes, and sets `too_deep` to the span of a group nested past the bound.
  bool read_stream(TokenStream& top, Option<SpanId>& too_deep) {
    // Each open group, innermost last, with its contents so far: they become its slice as they
    // are when it ends, without a copy.
    struct Open {
      TokenTree group;
      TokenStream contents;
    };
    Vec<Open, ArenaBytes> open;
    TokenStream* out = &top;
    TokenTree blank;
    blank.from_input = !answer_;
    while (true) {
      unsigned char tag = 0;
      if (!read_u8(tag)) return open.empty();
      switch (tag) {
        // Single tokens are read into their place at the end of the stream (a failed read ends
        // the request, so a half-read one is never seen).
        case kWireIdent: {
          TokenTree& t = out->push_slot();
          t = blank;  // a copy of plain data: no constructor calls unoptimised
          t.kind = TokenKind::Ident;
          if (!read_span(t.span) || !read_text(t.text) || t.text.empty()) return false;
          continue;
        }
        case kWireLiteral: {
          TokenTree& t = out->push_slot();
          t = blank;
          t.kind = TokenKind::Literal;
          if (!read_span(t.span) || !read_text(t.text) || t.text.empty()) return false;
          continue;
        }
        case kWirePunct: {
          TokenTree& t = out->push_slot();
          t = blank;
          unsigned char ch = 0, spacing = 0;
          t.kind = TokenKind::Punct;
          if (!read_span(t.span) || !read_u8(ch) || !read_u8(spacing) || spacing >= kWireSpacings)
            return false;
          t.ch = static_cast<char>(ch);
          if (!is_punct_char(t.ch)) return false;
          t.spacing = static_cast<Spacing>(spacing);
          continue;
        }
        case kWireGroup: {
          TokenTree t = blank;
          unsigned char delim = 0;
          t.kind = TokenKind::Group;
          if (!read_u8(delim) || delim >= kWireDelimiters) return false;
          t.delimiter = static_cast<Delimiter>(delim);
          if (!read_span(t.span) || !read_u32(t.open) || !read_u32(t.close)) return false;
          if (open.size() + 1 > kMaxNesting) {
            too_deep = t.first_span();
            return false;
          }
          open.push_back(Open{t, {}});
          out = &open.back().contents;  // `open` may have moved
          continue;
        }
        case kWireEnd: {
          if (open.empty()) return false;
          TokenTree group = open.back().group;
          group.stream = frozen(std::move(open.back().contents));
          open.pop_back();
          out = open.empty() ? &top : &open.back().contents;
          out->push_back(group);
          continue;
        }
        case kWireCopy: {
          SpanId span = 0;
          if (!answer_ || !inputs_ || !read_u32(span)) return false;
          const TokenTree* input = find_input(span);
          if (!input) return false;
          out->push_back(*input);
          continue;
        }
        case kWireText: {
          std::uint32_t id = 0;
          StringView text;
          if (!answer_ || !read_u32(id) || !read_text(text)) return false;
          auto tokens = lex(text);
          if (!tokens) return false;
          if (id != 0) fragments_.emplace_back(id, *tokens);
          for (TokenTree& tree : *tokens) out->push_back(std::move(tree));
          continue;
        }
        case kWireRepeat: {
          std::uint32_t id = 0;
          if (!answer_ || !read_u32(id)) return false;
          const TokenStream* earlier = nullptr;
          for (const auto& f : fragments_)
            if (f.first == id) earlier = &f.second;
          if (!earlier) return false;
          out->insert(out->end(), earlier->begin(), earlier->end());
          continue;
        }
        default:
          return false;
      }
    }
  }

 private:
  const unsigned char* data_;
  std::size_t len_;
  std::size_t pos_ = 0;
  const Vec<std::pair<SpanId, const TokenTree*>>* inputs_;
  bool answer_;
  bool texts_in_place_;
  SpanId last_span_ = kCallSite;
  bool rising_ = true;
  Vec<std::pair<std::uint32_t, TokenStream>> fragments_;  // answers: spelled out so far
};

// The request's tokens that an answer can name, with their span ids: in the order of the
// request, which is the order of their ids (see `read_span`).
void index_inputs(TokenSlice s, Vec<std::pair<SpanId, const TokenTree*>>& out) {
  for (const TokenTree& t : s) {
    if (t.from_input) out.emplace_back(t.span, &t);
    if (t.is_group()) index_inputs(t.stream, out);
  }
}

// The answer's bytes, written a byte or a word at a time (inlined writes: a standard string
// makes a call per byte unoptimised, and a `Vec<char>` costs more engine time per derive,
// docs/benchmarks.md). Its buffer is malloc's, not the arena's, so the C entry hands it to the
// caller as it is.
class WireWriter {
 public:
  WireWriter() { reallocate(1024); }
  ~WireWriter() { std::free(data_); }
  WireWriter(const WireWriter&) = delete;
  WireWriter& operator=(const WireWriter&) = delete;

  MC_ALWAYS_INLINE void put(char c) { *extend(1) = c; }
  MC_ALWAYS_INLINE void put_u32(std::uint32_t v) { write_u32(extend(4), v); }
  void put(StringView s) {
    if (!s.empty()) std::memcpy(extend(s.size()), s.data(), s.size());
  }
  void put_text(StringView s) {
    put_u32(static_cast<std::uint32_t>(s.size()));
    put(s);
  }
  std::size_t size() const { return size_; }
  // Writes the word at `at`, inside what is written.
  MC_ALWAYS_INLINE void set_u32(std::size_t at, std::uint32_t v) { write_u32(data_ + at, v); }
  StringView bytes() const { return StringView(data_, size_); }
  // The buffer, now the caller's to free (never null); the writer is left empty.
  WireBuffer release() {
    WireBuffer out{reinterpret_cast<std::uint8_t*>(data_), size_};
    data_ = nullptr;
    size_ = capacity_ = 0;
    return out;
  }

 private:
  // `n` more bytes at the end, for the caller to fill; capacities double.
  MC_ALWAYS_INLINE char* extend(std::size_t n) {
    if (capacity_ - size_ < n) reallocate(2 * capacity_ > size_ + n ? 2 * capacity_ : size_ + n);
    char* at = data_ + size_;
    size_ += n;
    return at;
  }
  void reallocate(std::size_t capacity) {
    void* fresh = std::realloc(data_, capacity);
    if (!fresh) throw std::bad_alloc();
    data_ = static_cast<char*>(fresh);
    capacity_ = capacity;
  }
  MC_ALWAYS_INLINE static void write_u32(char* p, std::uint32_t v) {
    p[0] = static_cast<char>(v & 0xff);
    p[1] = static_cast<char>((v >> 8) & 0xff);
    p[2] = static_cast<char>((v >> 16) & 0xff);
    p[3] = static_cast<char>((v >> 24) & 0xff);
  }

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// A token the answer may carry inside a text: a call-site fragment, or a call-site punct or
// plain ASCII identifier the engine made. Not `/`, which could open a comment with its
// neighbour; no literal, whose text the bridge checks.
MC_ALWAYS_INLINE bool is_textable(const TokenTree& t) {
  if (t.span != kCallSite || t.from_input) return false;
  if (t.is_fragment()) return true;
  if (t.is_punct()) return is_punct_char(t.ch) && t.ch != '/';
  return t.is_ident() && is_plain_ascii_ident(t.text);
}

// Writes an answer. Adjacent fragments, with the engine's own puncts and identifiers between
// them, travel as one text. A text of fragments alone that appears more than once is numbered
// (1, 2, ... in order of first appearance) and sent once, then repeated by number; any other
// text goes without a number, so the bridge keeps only those it will clone. One pass: a run's
// first text is written unnumbered, and the numbers are filled in at the end, once it is known
// which runs came back.
class Encoder {
 public:
  explicit Encoder(WireWriter& out) : out_(out) {}
  void answer(TokenSlice s) {
    stream(s);
    number_repeated_runs();
  }

 private:
  // A maximal run of adjacent fragments, known by its first occurrence.
  struct Run {
    const TokenTree* first;
    std::size_t length;
    std::size_t number_at;  // where its first text's number is written
    std::uint32_t number;   // 0 while it has appeared once
  };
  // A repetition written before the run's number was known.
  struct Repeat {
    std::size_t run;
    std::size_t number_at;
  };
  // The tokens from `i` that travel as one text; `pure` when they are all fragments.
  struct Segment {
    std::size_t length;
    bool pure;
  };

  // Callers ask `is_textable` first: most tokens of an answer are no text at all (the item's
  // own, spanned ones), and this is a call unoptimised.
  static Segment segment(TokenSlice s, std::size_t i) {
    std::size_t end = i;
    while (end < s.size() && is_textable(s[end])) ++end;
    // It must not end in a joint punct (a `'` or the first `:` of `::` would lose its partner).
    while (end > i && s[end - 1].is_punct() &&
           (s[end - 1].spacing == Spacing::Joint || s[end - 1].ch == '\''))
      --end;
    bool pure = true;
    for (std::size_t k = i; k < end; ++k) pure = pure && s[k].is_fragment();
    return Segment{end - i, pure};
  }
  // The index of the run of these fragments in `runs_`, or `runs_.size()`.
  std::size_t find(const TokenTree* first, std::size_t length) const {
    for (std::size_t r = 0; r < runs_.size(); ++r) {
      if (runs_[r].length != length) continue;
      bool same = true;
      for (std::size_t k = 0; k < length && same; ++k)
        same = runs_[r].first[k].fragment == first[k].fragment;
      if (same) return r;
    }
    return runs_.size();
  }
  // Without recursion: the answer nests as deep as the item does.
  void stream(TokenSlice top) {
    struct Frame {
      const TokenSlice* stream;
      std::size_t index;
    };
    Vec<Frame, ArenaBytes> frames{{&top, 0}};
    while (!frames.empty()) {
      Frame& f = frames.back();
      TokenSlice s = *f.stream;
      const std::size_t i = f.index;
      if (i == s.size()) {
        frames.pop_back();
        if (!frames.empty()) out_.put(kWireEnd);
        continue;
      }
      Segment g = is_textable(s[i]) ? segment(s, i) : Segment{0, true};
      if (g.length == 0) {
        f.index = i + 1;
        tree(s[i]);
        if (s[i].is_group()) frames.push_back(Frame{&s[i].stream, 0});  // `f` is not used past here
        continue;
      }
      if (g.pure && g.length == 1 && s[i].fragment->tokens.size() == 1 &&
          !s[i].fragment->tokens[0].is_group()) {
        // One token alone between others is cheaper built than lexed.
        tree(s[i].fragment->tokens[0]);
      } else if (g.pure) {
        run(&s[i], g.length);
      } else if (g.length == 1) {
        tree(s[i]);
      } else {
        text(&s[i], g.length);
      }
      f.index = i + g.length;
    }
  }
  // A text record of textable tokens only (fragments, puncts and identifiers, written as they
  // print), numbered 0; returns where its number is, for a run that may come back.
  std::size_t text(const TokenTree* first, std::size_t length) {
    out_.put(kWireText);
    const std::size_t number_at = out_.size();
    out_.put_u32(0);
    const std::size_t length_at = out_.size();
    out_.put_u32(0);  // the text's length, once written
    for (std::size_t k = 0; k < length; ++k) {
      if (k > 0 && !(first[k - 1].is_punct() && first[k - 1].spacing == Spacing::Joint))
        out_.put(' ');
      const TokenTree& t = first[k];
      if (t.is_fragment()) {
        out_.put(t.fragment->text);
      } else if (t.is_punct()) {
        out_.put(t.ch);
      } else {
        out_.put(t.text);
      }
    }
    out_.set_u32(length_at, static_cast<std::uint32_t>(out_.size() - length_at - 4));
    return number_at;
  }
  void run(const TokenTree* first, std::size_t length) {
    const std::size_t r = find(first, length);
    if (r < runs_.size()) {
      out_.put(kWireRepeat);
      repeats_.push_back(Repeat{r, out_.size()});
      out_.put_u32(0);
      return;
    }
    runs_.push_back(Run{first, length, text(first, length), 0});
  }
  // Numbers the runs that came back, in order of first appearance, where their first text and
  // their repetitions were written.
  void number_repeated_runs() {
    if (repeats_.empty()) return;
    for (const Repeat& rep : repeats_) runs_[rep.run].number = 1;  // marks it as repeated
    std::uint32_t numbered = 0;
    for (Run& r : runs_) {
      if (!r.number) continue;
      r.number = ++numbered;
      out_.set_u32(r.number_at, r.number);
    }
    for (const Repeat& rep : repeats_) out_.set_u32(rep.number_at, runs_[rep.run].number);
  }
  // Writes one token; for a group only its header, the caller writing its contents and end.
  void tree(const TokenTree& t);

  WireWriter& out_;
  Vec<Run, ArenaBytes> runs_;
  Vec<Repeat, ArenaBytes> repeats_;
};

void Encoder::tree(const TokenTree& t) {
  WireWriter& out = out_;
  // A request's token is named, not spelled: the bridge clones what the compiler gave it. Only
  // single tokens: a group copied from the request may hold other tokens by now.
  if (t.from_input && t.span != kCallSite && t.kind != TokenKind::Group &&
      t.kind != TokenKind::Fragment) {
    out.put(kWireCopy);
    out.put_u32(t.span);
    return;
  }
  // A fragment given a span stands for its tokens with that span.
  if (t.is_fragment() && t.span != kCallSite) {
    TokenStream tokens = t.fragment->tokens;
    respan(tokens, t.span);
    stream(tokens);
    return;
  }
  switch (t.kind) {
    case TokenKind::Ident:
      out.put(kWireIdent);
      out.put_u32(t.span);
      out.put_text(t.text);
      break;
    case TokenKind::Literal:
      out.put(kWireLiteral);
      out.put_u32(t.span);
      out.put_text(t.text);
      break;
    case TokenKind::Punct:
      out.put(kWirePunct);
      out.put_u32(t.span);
      out.put(t.ch);
      out.put(static_cast<char>(t.spacing));
      break;
    case TokenKind::Group:  // its contents and end mark follow
      out.put(kWireGroup);
      out.put(static_cast<char>(t.delimiter));
      out.put_u32(t.span);
      out.put_u32(t.open);
      out.put_u32(t.close);
      break;
    case TokenKind::Fragment:  // spanned: handled above; call site: by `run`
      break;
  }
}

}  // namespace

namespace {

Result<TokenStream> decode_request(const unsigned char* data, std::size_t len,
                                   bool texts_in_place) {
  TokenStream out;
  WireReader reader(data, len, nullptr, false, texts_in_place);
  Option<SpanId> too_deep;
  if (!reader.read_stream(out, too_deep)) {
    if (too_deep) {
      return nesting_too_deep(*too_deep);
    }
    return SpannedError::call_site("memcraft: malformed token stream from the compiler bridge");
  }
  if (!reader.spans_rise()) forget_input(out);
  return out;
}

}  // namespace

Result<TokenStream> decode_wire(const unsigned char* data, std::size_t len) {
  return decode_request(data, len, false);
}

Result<TokenStream> decode_wire_in_place(const unsigned char* data, std::size_t len) {
  return decode_request(data, len, true);
}

Result<TokenStream> decode_answer(const unsigned char* data, std::size_t len,
                                  const TokenStream* request) {
  Vec<std::pair<SpanId, const TokenTree*>> inputs;
  if (request) index_inputs(*request, inputs);
  TokenStream out;
  WireReader reader(data, len, request ? &inputs : nullptr, true, false);
  Option<SpanId> too_deep;
  if (!reader.read_stream(out, too_deep))
    return SpannedError::call_site("memcraft: malformed answer");
  return out;
}

WireBuffer encode_wire_malloc(TokenSlice stream) {
  WireWriter writer;
  Encoder(writer).answer(stream);
  return writer.release();
}

Text encode_wire(TokenSlice stream) {
  WireWriter writer;
  Encoder(writer).answer(stream);
  return Text(writer.bytes());
}

}  // namespace memcraft
