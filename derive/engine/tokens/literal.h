// Reading literal tokens (integers in every radix, bytes, strings with escapes, suffixes) and
// making new ones.
#pragma once

#include "base/int128.h"
#include "base/option.h"
#include "base/text.h"
#include "tokens/token.h"

namespace memcraft {

enum class LiteralKind : std::uint8_t {
  Integer,
  Float,
  Char,
  Byte,
  Str,
  ByteStr,
  CStr,
  RawStr,
  RawByteStr,
  RawCStr,
  Bool,
  Invalid
};

// The kind of a literal token's text (a leading '-' is allowed for numbers).
LiteralKind literal_kind(StringView text);

struct IntegerLiteral {
  bool negative = false;  // the token's own text began with '-'
  bool overflow = false;  // the magnitude does not fit 128 bits
  u128 magnitude = 0;
  Text suffix;
};
// Reads an integer literal (`0x_ff_u8`, `1_000`, `-3`); nothing when the text is no integer.
Option<IntegerLiteral> parse_integer_literal(StringView text);

// The value of a byte literal `b'a'` / `b'\x7f'`; nothing when the text is no byte literal.
Option<unsigned char> parse_byte_literal(StringView text);

struct StringLiteral {
  Text value;   // escapes resolved (UTF-8)
  Text suffix;  // "" when none
};
// Reads a string literal, plain or raw; nothing when the text is no (valid) string literal.
Option<StringLiteral> parse_string_literal(StringView text);

// The text of a string literal token holding `value` (`"a\"b"`).
Text string_literal(StringView value);
// The value quoted and escaped the way a Rust `{:?}` of a string prints it.
Text debug_quoted(StringView value);
// The decimal text of a value, with a leading '-' when negative.
Text decimal(i128 value);
Text decimal(u128 value);

// An unsuffixed integer literal token of a computed value.
TokenTree integer_token(i128 value, SpanId span = kCallSite);
TokenTree string_token(StringView value, SpanId span = kCallSite);

}  // namespace memcraft
