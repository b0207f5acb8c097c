#include "tokens/wire.h"

#include <cstring>
#include <utility>

namespace memcraft {
namespace {

constexpr int kMaxWireDepth = 256;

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

  // Reads entries until an end mark (inside a group) or the end of the buffer (top level).
  bool read_stream(TokenStream& out, int depth, bool in_group) {
    if (depth > kMaxWireDepth) return false;
    while (true) {
      unsigned char tag = 0;
      if (!read_u8(tag)) return !in_group;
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
          if (!read_stream(t.stream, depth + 1, true)) return false;
          break;
        }
        case 'E':
          return in_group;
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

void encode_into(std::string& out, const TokenStream& stream) {
  for (const TokenTree& t : stream) {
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
      case TokenKind::Group:
        out += 'G';
        out += static_cast<char>(t.delimiter);
        put_u32(out, t.span);
        put_u32(out, t.open);
        put_u32(out, t.close);
        encode_into(out, t.stream);
        out += 'E';
        break;
    }
  }
}

}  // namespace

Result<TokenStream> decode_wire(const unsigned char* data, std::size_t len) {
  TokenStream out;
  WireReader reader(data, len);
  if (!reader.read_stream(out, 0, false)) {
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
