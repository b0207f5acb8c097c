// The bridge's wire format, shared with derive/src/lib.rs.
//
// A stream is a sequence of entries, each starting with a tag byte; integers are u32 little
// endian:
//   'I' span len bytes       identifier (with `r#` when raw)
//   'P' span ch spacing      punct: one ASCII byte, spacing 0 alone / 1 joint
//   'L' span len bytes       literal, exactly as the compiler prints it
//   'G' delim span open close ... 'E'
//                            group: delim 0 () / 1 [] / 2 {} / 3 invisible, then its contents
//                            and an end mark
//   'T' len bytes            tokens at the call site, as source text: the bridge builds them
//                            with one call to the compiler's lexer instead of one per token.
//                            Only the engine writes these (see `encode_wire`).
#pragma once

#include <cstddef>
#include <string>

#include "syntax/error.h"
#include "tokens/token.h"

namespace memcraft {

// Fails on any malformed input (unknown tag, truncated entry, unbalanced end mark, nesting past
// the depth limit). Span ids are not checked here: the bridge maps unknown ids to the call site.
Result<TokenStream> decode_wire(const unsigned char* data, std::size_t len);
std::string encode_wire(const TokenStream& stream);

}  // namespace memcraft
