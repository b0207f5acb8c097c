// The rendering of errors (base/error.h) as compile_error! tokens.
#pragma once

#include "base/error.h"
#include "tokens/token.h"

namespace memcraft {

// `::core::compile_error! { "message" }`: the path and `!` carry the error's start span, the
// braces and the literal its end span, so the compiler underlines the whole range.
TokenStream to_compile_error(const SpannedError& error);

}  // namespace memcraft
