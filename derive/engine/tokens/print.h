// Printing token trees back to text.
#pragma once

#include "base/text.h"
#include "tokens/token.h"

namespace memcraft {

// Text with one space between tokens, except after a joint punct. An invisible group prints
// as its contents. Lossless for re-lexing; used for matching types and for golden tests.
Text to_string(TokenSlice stream);
Text to_string(const TokenTree& tree);

}  // namespace memcraft
