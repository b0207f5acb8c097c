#include "tokens/wire.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tokens/chars.h"
#include "tokens/lexer.h"
#include "tokens/literal.h"
#include "tokens/print.h"

namespace memcraft {
namespace {

class WireReader {
 public:
  WireReader(const unsigned char* data, std::size_t len) : data_(data), len_(len) {}

  bool read_u8(unsigned char& out) {
    if (pos_ >= len_) return false;
    out = data_[pos_++];
    return true;
  }
  bool read_u32(std::uint32_t& out) {
    if (len_ - pos_ < 4 || pos_ > len_) return false;
    out = static_cast<std::uint32_t>(data_[pos_]) | static_cast<std::uint32_t>(data_[pos_ + 1]) << 8 |
          static_cast<std::uint32_t>(data_[pos_ + 2]) << 16 |
          static_cast<std::uint32_t>(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return true;
  }
  bool read_text(std::string& out) {
    std::uint32_t n = 0;
    if (!read_u32(n) || len_ - pos_ < n) return false;
    out.assign(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return true;
  }
  bool at_end() const { return pos_ >= len_; }

  // Reads the whole buffer. Groups are read with a stack of the streams being filled rather
  // than by recursion, so nesting costs no native stack. Fails with no message on malformed
  // bytes, and sets `too_deep` to the span of a group nested past the bound.
  bool read_all(TokenStream& top, std::optional<SpanId>& too_deep) {
    std::vector<TokenStream*> open{&top};  // a parent is not appended to while its child is open
    while (true) {
      TokenStream& out = *open.back();
      unsigned char tag = 0;
      if (!read_u8(tag)) return open.size() == 1;
      TokenTree t;
      switch (tag) {
        case 'I':
          t.kind = TokenKind::Ident;
          if (!read_u32(t.span) || !read_text(t.text) || t.text.empty()) return false;
          break;
        case 'L':
          t.kind = TokenKind::Literal;
          if (!read_u32(t.span) || !read_text(t.text) || t.text.empty()) return false;
          break;
        case 'P': {
          unsigned char ch = 0, spacing = 0;
          t.kind = TokenKind::Punct;
          if (!read_u32(t.span) || !read_u8(ch) || !read_u8(spacing) || spacing > 1) return false;
          t.ch = static_cast<char>(ch);
          t.spacing = spacing ? Spacing::Joint : Spacing::Alone;
          break;
        }
        case 'G': {
          unsigned char delim = 0;
          t.kind = TokenKind::Group;
          if (!read_u8(delim) || delim > 3) return false;
          t.delimiter = static_cast<Delimiter>(delim);
          if (!read_u32(t.span) || !read_u32(t.open) || !read_u32(t.close)) return false;
          if (open.size() > kMaxNesting) {
            too_deep = t.first_span();
            return false;
          }
          out.push_back(std::move(t));
          open.push_back(&out.back().stream);
          continue;
        }
        case 'T': {
          std::string text;
          if (!read_text(text)) return false;
          auto tokens = lex(text);
          if (!tokens) return false;
          for (TokenTree& tree : *tokens) out.push_back(std::move(tree));
          continue;
        }
        case 'E':
          if (open.size() == 1) return false;
          open.pop_back();
          continue;
        default:
          return false;
      }
      out.push_back(std::move(t));
    }
  }

 private:
  const unsigned char* data_;
  std::size_t len_;
  std::size_t pos_ = 0;
};

void put_u32(std::string& out, std::uint32_t v) {
  char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
               static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
  out.append(b, 4);
}

void put_text(std::string& out, const std::string& s) {
  put_u32(out, static_cast<std::uint32_t>(s.size()));
  out += s;
}

bool is_plain_ident(const std::string& text) {
  std::size_t i = text.compare(0, 2, "r#") == 0 ? 2 : 0;
  if (i >= text.size() || !is_ident_start(text[i]) || static_cast<unsigned char>(text[i]) >= 0x80)
    return false;
  for (; i < text.size(); ++i)
    if (!is_ident_continue(text[i]) || static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

bool is_wire_punct(char c) {
  return std::strchr("=<>!~+-*/%^&|@.,;:#$?'", c) != nullptr && c != '\0';
}

// Whether a token can travel as text: it has the call-site span throughout, and its text is one
// the compiler's lexer reads back as the same token. Literals are limited to the kinds we
// generate, so that an engine bug can never hand the compiler an unterminated quote.
bool is_text_safe_token(const TokenTree& t) {
  switch (t.kind) {
    case TokenKind::Ident:
      return t.span == kCallSite && is_plain_ident(t.text);
    case TokenKind::Punct:
      return t.span == kCallSite && is_wire_punct(t.ch);
    case TokenKind::Literal:
      if (t.span != kCallSite) return false;
      if (parse_integer_literal(t.text)) return true;
      return t.text[0] == '"' && parse_string_literal(t.text).has_value();
    case TokenKind::Group:
      return t.delimiter != Delimiter::None && t.span == kCallSite && t.open == kCallSite &&
             t.close == kCallSite;
  }
  return false;
}

// The same for a group's contents, without recursion (they nest as deep as a field type).
bool is_text_safe(const TokenTree& tree) {
  if (!is_text_safe_token(tree)) return false;
  if (tree.stream.empty()) return true;
  std::vector<const TokenTree*> pending{&tree};
  while (!pending.empty()) {
    const TokenTree* t = pending.back();
    pending.pop_back();
    if (!is_text_safe_token(*t)) return false;
    for (const TokenTree& inner : t->stream) pending.push_back(&inner);
  }
  return true;
}

void encode_token(std::string& out, const TokenTree& t) {
  switch (t.kind) {
    case TokenKind::Ident:
      out += 'I';
      put_u32(out, t.span);
      put_text(out, t.text);
      break;
    case TokenKind::Literal:
      out += 'L';
      put_u32(out, t.span);
      put_text(out, t.text);
      break;
    case TokenKind::Punct:
      out += 'P';
      put_u32(out, t.span);
      out += t.ch;
      out += static_cast<char>(t.spacing == Spacing::Joint ? 1 : 0);
      break;
    case TokenKind::Group:  // its contents and end mark follow
      out += 'G';
      out += static_cast<char>(t.delimiter);
      put_u32(out, t.span);
      put_u32(out, t.open);
      put_u32(out, t.close);
      break;
  }
}

// Groups are written with a stack of the streams being written rather than by recursion: the
// answer nests as deep as the item does.
void encode_into(std::string& out, const TokenStream& top) {
  struct Frame {
    const TokenStream* stream;
    std::size_t index;
  };
  std::vector<Frame> frames{{&top, 0}};
  while (!frames.empty()) {
    Frame& f = frames.back();
    const TokenStream& stream = *f.stream;
    const std::size_t i = f.index;
    if (i == stream.size()) {
      frames.pop_back();
      if (!frames.empty()) out += 'E';
      continue;
    }
    // The longest run of text-safe tokens from here. It must not end in a joint punct (a `'`
    // or the first `:` of `::` would lose its partner), and a `'` needs its identifier.
    std::size_t end = i;
    while (end < stream.size() && is_text_safe(stream[end])) ++end;
    while (end > i && stream[end - 1].is_punct() &&
           (stream[end - 1].spacing == Spacing::Joint || stream[end - 1].ch == '\''))
      --end;
    if (end - i >= 2 || (end > i && stream[i].is_group())) {
      TokenStream run(stream.begin() + static_cast<std::ptrdiff_t>(i),
                      stream.begin() + static_cast<std::ptrdiff_t>(end));
      out += 'T';
      put_text(out, to_string(run));
      f.index = end;
      continue;
    }
    f.index = i + 1;
    encode_token(out, stream[i]);
    if (stream[i].is_group()) frames.push_back(Frame{&stream[i].stream, 0});  // `f` not used past here
  }
}

}  // namespace

Result<TokenStream> decode_wire(const unsigned char* data, std::size_t len) {
  TokenStream out;
  WireReader reader(data, len);
  std::optional<SpanId> too_deep;
  if (!reader.read_all(out, too_deep)) {
    if (too_deep) {
      return nesting_too_deep(*too_deep);
    }
    return SpannedError::call_site("memcraft: malformed token stream from the compiler bridge");
  }
  return out;
}

std::string encode_wire(const TokenStream& stream) {
  std::string out;
  out.reserve(256);
  encode_into(out, stream);
  return out;
}

}  // namespace memcraft
