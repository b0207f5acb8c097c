/*
 * Turns the text of literal tokens into kinds and values, and builds literal text and tokens from
 * computed values. The readers walk an index from the front of the text, collect what they find,
 * and accept the rest only if `valid_suffix` does, so one malformed character makes the whole
 * result none. Byte and string reading share `read_escape`, which moves the caller's index and
 * appends to the caller's buffer. In the other direction `quoted` and `decimal` produce text, and
 * `string_token` skips `quoted` when `needs_escape` finds nothing to escape. No state is kept
 * between calls.
 */
#include "tokens/literal.h"

#include <cstring>

#include "base/arena.h"
#include "tokens/chars.h"

namespace memcraft {
namespace {

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Larger than any base in use, so a caller's one comparison against its base rejects non-digits
  // too.
  return 99;
}

// A suffix is empty or an identifier.
bool valid_suffix(StringView s, std::size_t from) {
  // `from` may equal the size, when the literal ends at its last digit or closing quote.
  if (from >= s.size()) return true;
  if (!is_ident_start(s[from])) return false;
  for (std::size_t i = from + 1; i < s.size(); ++i)
    if (!is_ident_continue(s[i])) return false;
  return true;
}

void append_utf8(Text& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Reads one escape sequence after the backslash at text[i]; `byte` selects the byte-string
// rules. Advances `i` past it. Returns false on an invalid escape.
bool read_escape(StringView text, std::size_t& i, bool byte, Text& out) {
  if (i + 1 >= text.size()) return false;
  char c = text[i + 1];
  // From here `i` is the first character after the escape letter. It stays moved when a later
  // check fails, so callers must give up on false rather than resume.
  i += 2;
  switch (c) {
    case 'n':
      out += '\n';
      return true;
    case 'r':
      out += '\r';
      return true;
    case 't':
      out += '\t';
      return true;
    case '\\':
      out += '\\';
      return true;
    case '0':
      out += '\0';
      return true;
    case '\'':
      out += '\'';
      return true;
    case '"':
      out += '"';
      return true;
    case 'x': {
      // Both digits must lie inside the text before either is read.
      if (i + 2 > text.size()) return false;
      int hi = digit_value(text[i]), lo = digit_value(text[i + 1]);
      if (hi > 15 || lo > 15) return false;
      int v = hi * 16 + lo;
      // In a string `\x` may name ASCII only, since a larger value would put a lone non-UTF-8 byte
      // into the result. Byte literals take the full range up to `\xff`.
      if (!byte && v > 0x7F) return false;
      out += static_cast<char>(v);
      i += 2;
      return true;
    }
    case 'u': {
      if (byte || i >= text.size() || text[i] != '{') return false;
      ++i;
      std::uint32_t cp = 0;
      int digits = 0;
      while (i < text.size() && text[i] != '}') {
        // Underscores separate digits and do not count towards the limit of six.
        if (text[i] == '_') {
          ++i;
          continue;
        }
        int d = digit_value(text[i]);
        // Six hex digits reach at most 0xFFFFFF, so `cp` cannot overflow before the range check
        // below.
        if (d > 15 || ++digits > 6) return false;
        cp = cp * 16 + static_cast<std::uint32_t>(d);
        ++i;
      }
      if (i >= text.size() || digits == 0) return false;
      ++i;
      // Surrogates are not characters and have no valid UTF-8 form.
      if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
      append_utf8(out, cp);
      return true;
    }
    // Succeeds without adding anything to `out`, so a caller that needs a character must check for
    // one.
    case '\n': {
      // Line continuation: skip the newline and the whitespace after it.
      while (i < text.size() &&
             (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
      return true;
    }
    case '\r':
      // A carriage return continues the line only as part of a CRLF pair.
      if (i < text.size() && text[i] == '\n') {
        ++i;
        while (i < text.size() &&
               (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
          ++i;
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace

LiteralKind literal_kind(StringView text) {
  if (text.empty()) return LiteralKind::Invalid;
  std::size_t i = text[0] == '-' ? 1 : 0;
  if (i < text.size() && is_digit(text[i])) {
    // The full parse decides: `1.5`, `1e3` and `1f32` start with a digit but are refused as
    // integers, so they become Float. A value too large for 128 bits is still Integer.
    auto integer = parse_integer_literal(text);
    return integer ? LiteralKind::Integer : LiteralKind::Float;
  }
  // A minus sign is accepted before a digit and nowhere else.
  if (i != 0) return LiteralKind::Invalid;
  char c = text[0];
  // Zero matches none of the second characters tested below, so one-character text needs no
  // separate case.
  char n = text.size() > 1 ? text[1] : 0;
  if (c == '"') return LiteralKind::Str;
  if (c == '\'') return LiteralKind::Char;
  if (c == 'r' && (n == '"' || n == '#')) return LiteralKind::RawStr;
  if (c == 'b' && n == '\'') return LiteralKind::Byte;
  if (c == 'b' && n == '"') return LiteralKind::ByteStr;
  if (c == 'b' && n == 'r') return LiteralKind::RawByteStr;
  if (c == 'c' && n == '"') return LiteralKind::CStr;
  if (c == 'c' && n == 'r') return LiteralKind::RawCStr;
  if (text == "true" || text == "false") return LiteralKind::Bool;
  return LiteralKind::Invalid;
}

Option<IntegerLiteral> parse_integer_literal(StringView text) {
  IntegerLiteral lit;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    lit.negative = true;
    ++i;
  }
  if (i >= text.size() || !is_digit(text[i])) return none;
  unsigned base = 10;
  // A lone `0`, or one followed by another character, stays decimal and its zero is counted as a
  // digit below.
  if (text[i] == '0' && i + 1 < text.size()) {
    char p = text[i + 1];
    if (p == 'x') base = 16;
    if (p == 'o') base = 8;
    if (p == 'b') base = 2;
    if (base != 10) i += 2;
  }
  int digits = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '_') continue;
    int d = digit_value(c);
    // Tested in base 10 alone, because `e` is an ordinary digit in `0xe5`.
    if (base == 10 && (c == 'e' || c == 'E')) {
      // `1e3` is a float, `1e` alone would be a suffix that rustc also refuses.
      return none;
    }
    // The first character that is no digit of this base ends the number and starts the suffix:
    // `0x1fu8` stops at `u` with magnitude 31, while `0b12` stops at `2`, which `valid_suffix`
    // then refuses.
    if (d >= static_cast<int>(base)) {
      if (d < 16 || !is_ident_start(c)) break;
      break;
    }
    ++digits;
    u128 next = lit.magnitude * base + static_cast<unsigned>(d);
    // Tests the old magnitude by division, since the product above has already wrapped if it was
    // too large. Once set, the flag stays set and the magnitude is meaningless, so callers must
    // look at `overflow` first.
    if (lit.magnitude > (~static_cast<u128>(0) - static_cast<unsigned>(d)) / base)
      lit.overflow = true;
    lit.magnitude = next;
  }
  // Refuses a bare prefix such as `0x` or `0x_`.
  if (digits == 0) return none;
  if (i < text.size() && text[i] == '.') return none;
  if (!valid_suffix(text, i)) return none;
  lit.suffix = text.substr(i);
  // `1f32` is a float despite having no point. In hex the same letters are digits: `0x1f32` has no
  // suffix at all.
  if (base == 10 &&
      (lit.suffix == "f32" || lit.suffix == "f64" || lit.suffix == "f16" || lit.suffix == "f128"))
    return none;
  if (base != 10 && !lit.suffix.empty() && digit_value(lit.suffix[0]) < static_cast<int>(base))
    return none;
  return lit;
}

Option<unsigned char> parse_byte_literal(StringView text) {
  if (text.size() < 4 || text[0] != 'b' || text[1] != '\'') return none;
  // A suffix cannot contain a quote, so the last quote is the closing one, even in `b'\''`.
  std::size_t close = text.rfind('\'');
  if (close <= 2 || !valid_suffix(text, close + 1)) return none;
  Text body;
  std::size_t i = 2;
  if (text[i] == '\\') {
    if (!read_escape(text, i, true, body)) return none;
  } else {
    // An unescaped byte must be ASCII, and a quote here would mean an empty or unescaped body.
    if (text[i] == '\'' || static_cast<unsigned char>(text[i]) >= 0x80) return none;
    body += text[i++];
  }
  // The one character or escape must end exactly at the closing quote. The size check also refuses
  // a line continuation, which yields no byte.
  if (i != close || body.size() != 1) return none;
  return static_cast<unsigned char>(body[0]);
}

Option<StringLiteral> parse_string_literal(StringView text) {
  StringLiteral lit;
  if (!text.empty() && text[0] == '"') {
    std::size_t i = 1;
    while (i < text.size() && text[i] != '"') {
      if (text[i] == '\\') {
        if (!read_escape(text, i, false, lit.value)) return none;
      } else if (text[i] == '\r') {
        // A CRLF pair in the source counts as one newline in the value; a carriage return alone is
        // refused.
        if (i + 1 < text.size() && text[i + 1] == '\n') {
          lit.value += '\n';
          i += 2;
        } else {
          return none;
        }
      } else {
        lit.value += text[i++];
      }
    }
    // The text ran out before a closing quote.
    if (i >= text.size()) return none;
    if (!valid_suffix(text, i + 1)) return none;
    lit.suffix = text.substr(i + 1);
    return lit;
  }
  if (!text.empty() && text[0] == 'r') {
    std::size_t i = 1, hashes = 0;
    while (i < text.size() && text[i] == '#') ++i, ++hashes;
    if (i >= text.size() || text[i] != '"') return none;
    std::size_t start = i + 1;
    // A quote followed by fewer hashes belongs to the value. In `r#"a"b"#` the search for `"#`
    // starts at 3 and finds 6, giving `a"b`.
    Text closing = "\"" + Text(hashes, '#');
    std::size_t end = text.find(closing, start);
    if (end == StringView::npos) return none;
    lit.value = text.substr(start, end - start);
    std::size_t after = end + closing.size();
    if (!valid_suffix(text, after)) return none;
    lit.suffix = text.substr(after);
    return lit;
  }
  return none;
}

namespace {

// Whether a string literal writes `c` as an escape: quotes, backslashes, control characters.
MC_ALWAYS_INLINE bool needs_escape(char c) {
  // Unsigned, so that the bytes of non-ASCII UTF-8 characters compare as 0x80 and up and pass
  // through unescaped.
  const auto u = static_cast<unsigned char>(c);
  return c == '"' || c == '\\' || u < 0x20 || u == 0x7F;
}

// `value` quoted, with quotes, backslashes and control characters escaped; other control
// characters as `\x7f` in a literal, `\u{7f}` in a `{:?}` rendering.
Text quoted(StringView value, bool debug) {
  static const char hex[] = "0123456789abcdef";
  Text out;
  out.reserve(value.size() + 2);
  out += '"';
  // Runs of characters that stand for themselves go in one append (a call per character is
  // what an unoptimised build makes of `+=`).
  const char* text = value.data();
  const std::size_t size = value.size();
  std::size_t plain_from = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    if (!needs_escape(c)) continue;
    // Flushes the plain run before this character; the next run starts after it. For `a"b` the
    // appends are `a`, `\"`, then `b` after the loop.
    out.append(StringView(text + plain_from, i - plain_from));
    plain_from = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (debug) {
          out += "\\u{";
          if (u >= 16) out += hex[u >> 4];
          out += hex[u & 15];
          out += '}';
        } else {
          out += "\\x";
          out += hex[u >> 4];
          out += hex[u & 15];
        }
    }
  }
  out.append(StringView(text + plain_from, size - plain_from));
  out += '"';
  return out;
}

}  // namespace

Text string_literal(StringView value) { return quoted(value, false); }

Text debug_quoted(StringView value) { return quoted(value, true); }

Text decimal(u128 value) {
  // The largest 128-bit value has 39 digits.
  char buf[48];
  int n = 0;
  // Runs at least once so that zero gives `0`. Digits come out lowest first and are copied in
  // reverse below.
  do {
    buf[n++] = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  Text out;
  out.reserve(static_cast<std::size_t>(n));
  while (n > 0) out += buf[--n];
  return out;
}

Text decimal(i128 value) {
  if (value >= 0) return decimal(static_cast<u128>(value));
  // Negate in unsigned arithmetic so the smallest value has a magnitude too.
  u128 magnitude = ~static_cast<u128>(value) + 1;
  return "-" + decimal(magnitude);
}

TokenTree integer_token(i128 value, SpanId span) {
  return TokenTree::literal(decimal(value), span);
}

TokenTree string_token(StringView value, SpanId span) {
  // Nearly every message needs no escape: then the literal is written in the arena directly.
  const char* text = value.data();
  const std::size_t size = value.size();
  for (std::size_t i = 0; i < size; ++i)
    if (needs_escape(text[i])) return TokenTree::literal(string_literal(value), span);
  char* quoted_text = static_cast<char*>(arena_allocate(size + 2));
  quoted_text[0] = '"';
  // An empty view may hold a null pointer, which `memcpy` must not be given even for zero bytes.
  if (size) std::memcpy(quoted_text + 1, text, size);
  quoted_text[size + 1] = '"';
  TokenTree t = TokenTree::literal({}, span);
  t.text = StringView(quoted_text, size + 2);
  return t;
}

}  // namespace memcraft
