// Identifiers as written and as meant, and names for what generated code declares beside the
// user's.
#pragma once

#include <cstddef>

#include "base/always_inline.h"
#include "base/string_view.h"
#include "base/text.h"
#include "base/vec.h"
#include "tokens/token.h"

namespace memcraft {

// An identifier's text without `r#`: `r#match` means `match`. Inline and through a pointer:
// attribute lookups ask it of every attribute, and unoptimised each view accessor is a call.
MC_ALWAYS_INLINE StringView without_raw_prefix(StringView ident) {
  const char* p = ident.data();
  const std::size_t size = ident.size();
  return size >= 2 && p[0] == 'r' && p[1] == '#' ? StringView(p + 2, size - 2) : ident;
}

// `base`, with `_` appended until it is none of `taken` (compared without `r#`): a name for a
// generated field or parameter beside names the user chose.
Text fresh_name(Text base, const Vec<StringView>& taken);

// Adds the identifiers among `tokens` (not inside their groups) to `taken`: the names a path or
// a parameter list already uses.
void add_identifiers(Vec<StringView>& taken, TokenSlice tokens);

// `#name` followed by `suffix`, one identifier with the given span.
TokenTree suffixed_ident(const TokenTree& name, StringView suffix, SpanId span);

}  // namespace memcraft
