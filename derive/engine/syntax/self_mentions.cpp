#include "syntax/self_mentions.h"

#include "base/vec.h"

namespace memcraft {

bool is_macro_arguments(TokenSlice tokens, std::size_t i) {
  return tokens[i].is_group() && i >= 2 && tokens[i - 1].is_punct('!') && tokens[i - 2].is_ident();
}

bool block_defines_items(TokenSlice block) {
  return any_token(block, [](const TokenTree& t) {
    return t.is_ident("impl") || t.is_ident("struct") || t.is_ident("enum") ||
           t.is_ident("union") || t.is_ident("trait");
  });
}

const TokenTree* self_passed_to_macro(TokenSlice tokens) {
  // Without recursion: types nest as deep as the input does.
  Vec<TokenSlice, ArenaBytes> pending;
  pending.push_back(tokens);
  while (!pending.empty()) {
    TokenSlice s = pending.back();
    pending.pop_back();
    for (std::size_t i = 0; i < s.size(); ++i) {
      const TokenTree& t = s[i];
      if (!t.is_group()) continue;
      if (t.is_group(Delimiter::Brace) && block_defines_items(t.stream)) continue;
      if (is_macro_arguments(s, i)) {
        const TokenTree* found = nullptr;
        any_token(t.stream, [&found](const TokenTree& u) {
          if (u.is_ident("Self")) found = &u;
          return found != nullptr;
        });
        if (found) return found;
        continue;
      }
      pending.push_back(t.stream);
    }
  }
  return nullptr;
}

}  // namespace memcraft
