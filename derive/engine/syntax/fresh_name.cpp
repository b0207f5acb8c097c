/*
 * Derives names for generated code from existing ones, dropping the `r#` of user names before
 * comparing or extending them.
 */
#include "syntax/fresh_name.h"

namespace memcraft {

// With `x` and `r#x_` taken, `x` becomes `x_`, then `x__`.
Text fresh_name(Text base, const Vec<StringView>& taken) {
  auto is_taken = [&](const Text& name) {
    for (StringView t : taken)
      if (without_raw_prefix(t) == name) return true;
    return false;
  };
  while (is_taken(base)) base += '_';
  return base;
}

void add_identifiers(Vec<StringView>& taken, TokenSlice tokens) {
  for (const TokenTree& t : tokens)
    if (t.is_ident()) taken.push_back(t.text);
}

// `r#type` with `_ref` gives `type_ref`.
TokenTree suffixed_ident(const TokenTree& name, StringView suffix, SpanId span) {
  return TokenTree::ident(Text(without_raw_prefix(name.text)) + suffix, span);
}

}  // namespace memcraft
