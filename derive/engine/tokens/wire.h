// The bridge's wire format, shared with derive/src/wire.rs. Its tag bytes and the numbers of
// delimiters and spacings are in tokens/wire.def, which both sides are built from.
//
// A stream is a sequence of entries, each starting with a tag byte; integers are u32 little
// endian:
//   'I' span len bytes       identifier (with `r#` when raw)
//   'P' span ch spacing      punct: one of MEMCRAFT_PUNCT_CHARS, spacing 0 alone / 1 joint
//   'L' span len bytes       literal, exactly as the compiler prints it
//   'G' delim span open close ... 'E'
//                            group: delim 0 () / 1 [] / 2 {} / 3 invisible, then its contents
//                            and an end mark
// and in answers only:
//   'C' span                 the request's identifier, punct or literal with this span id,
//                            unchanged
//   'T' n len bytes          call-site text: constant template fragments (tokens/template.h),
//                            with the engine's own puncts (no `/`) and plain ASCII identifiers
//                            between them. A text of fragments alone that the answer holds more
//                            than once is numbered
//                            n = 1, 2, ... in order of first appearance and sent that once;
//                            n = 0 for a text that appears once.
//   'R' n                    text n again: the bridge lexes each text once per answer and
//                            clones it where it repeats
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/error.h"
#include "base/text.h"
#include "base/vec.h"
#include "tokens/token.h"

namespace memcraft {

// Each record's tag byte: `kWireIdent` is 'I'.
enum WireTag : unsigned char {
#define MEMCRAFT_WIRE_TAG(name, byte) kWire##name = byte,
#include "tokens/wire.def"
};

// The wire numbers a delimiter and a spacing by their values in token.h.
#define MEMCRAFT_WIRE_DELIMITER(name, number)                \
  static_assert(static_cast<int>(Delimiter::name) == number, \
                "tokens/wire.def numbers Delimiter::" #name " as token.h does");
#define MEMCRAFT_WIRE_SPACING(name, number)                \
  static_assert(static_cast<int>(Spacing::name) == number, \
                "tokens/wire.def numbers Spacing::" #name " as token.h does");
#include "tokens/wire.def"

// How many delimiters and spacings the wire has: a larger number is malformed.
constexpr unsigned kWireDelimiters = 0
#define MEMCRAFT_WIRE_DELIMITER(name, number) +1
#include "tokens/wire.def"
    ;
constexpr unsigned kWireSpacings = 0
#define MEMCRAFT_WIRE_SPACING(name, number) +1
#include "tokens/wire.def"
    ;

// Reads a request. Fails on any malformed input (unknown tag, truncated entry, unbalanced end
// mark, a character no punct has, nesting past the depth limit). Span ids are not checked here:
// the bridge maps unknown ids to the call site. Every token read is marked `from_input`.
Result<TokenStream> decode_wire(const unsigned char* data, std::size_t len);
// The same, with the tokens' texts left in `data` instead of copied: for the C entry, whose
// request outlives everything made from it.
Result<TokenStream> decode_wire_in_place(const unsigned char* data, std::size_t len);

// Reads an answer; `request` resolves its 'C' entries (null: they are malformed).
Result<TokenStream> decode_answer(const unsigned char* data, std::size_t len,
                                  const TokenStream* request);

// Writes an answer.
Text encode_wire(TokenSlice stream);
// The same into memory from malloc, which the caller frees with `std::free`.
struct WireBuffer {
  std::uint8_t* data;
  std::size_t size;
};
WireBuffer encode_wire_malloc(TokenSlice stream);

}  // namespace memcraft
