#include "syntax/self_mentions.h"

#include <utility>

#include "base/vec.h"
#include "syntax/generics.h"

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

namespace {

// Calls `visit(s, i)` for each macro call's arguments `s[i]` in `tokens`, outside blocks that
// define items, until it returns a token, which is then the answer. Without recursion: types
// nest as deep as the input does.
template <class Visit>
const TokenTree* find_in_macro_calls(TokenSlice tokens, Visit visit) {
  Vec<TokenSlice, ArenaBytes> pending;
  pending.push_back(tokens);
  while (!pending.empty()) {
    TokenSlice s = pending.back();
    pending.pop_back();
    for (std::size_t i = 0; i < s.size(); ++i) {
      const TokenTree& t = s[i];
      if (!t.is_group()) continue;
      if (is_macro_arguments(s, i)) {
        if (const TokenTree* found = visit(s, i)) return found;
        continue;
      }
      if (t.is_group(Delimiter::Brace) && block_defines_items(t.stream)) continue;
      pending.push_back(t.stream);
    }
  }
  return nullptr;
}

}  // namespace

const TokenTree* self_passed_to_macro(TokenSlice tokens) {
  return find_in_macro_calls(tokens, [](TokenSlice s, std::size_t i) -> const TokenTree* {
    const TokenTree& args = s[i];
    // Arguments that are a block defining items keep their own `Self`.
    if (args.is_group(Delimiter::Brace) && block_defines_items(args.stream)) return nullptr;
    const TokenTree* found = nullptr;
    any_token(args.stream, [&found](const TokenTree& u) {
      if (u.is_ident("Self")) found = &u;
      return found != nullptr;
    });
    return found;
  });
}

const TokenTree* macro_in(TokenSlice tokens) {
  return find_in_macro_calls(tokens, [](TokenSlice s, std::size_t i) { return &s[i - 1]; });
}

namespace {

// The item's type as generated code outside the impl names it.
TokenStream self_type(const DeriveItem& item) {
  TokenStream out{item.name};
  extend(out, ty_generics(item.generics));
  return out;
}

// Whether `Self` inside the group at `in[i]` may mean something other than the item: a block
// that defines an impl of its own, and a macro's arguments (which the driver refuses to hold a
// `Self`). Such a group is kept as written.
bool keeps_own_self(TokenSlice in, std::size_t i) {
  if (in[i].is_group(Delimiter::Brace) && block_defines_items(in[i].stream)) return true;
  return is_macro_arguments(in, i);
}

// Without recursion: field types nest as deep as the input does. A group is rebuilt once its
// contents are done; the outermost level appends to `top` itself.
void append_replacing_self(TokenStream& top, TokenSlice tokens, TokenSlice self) {
  struct Frame {
    TokenSlice in;
    std::size_t index;
    TokenStream out;
  };
  Vec<Frame, ArenaBytes> frames;
  frames.push_back(Frame{tokens, 0, std::move(top)});
  while (true) {
    Frame& f = frames.back();
    if (f.index == f.in.size()) {
      if (frames.size() == 1) break;
      TokenStream done = std::move(f.out);
      frames.pop_back();
      Frame& parent = frames.back();
      const TokenTree& g = parent.in[parent.index - 1];
      parent.out.push_back(TokenTree::group(g.delimiter, done, g.span, g.open, g.close));
      continue;
    }
    TokenSlice in = f.in;
    const std::size_t i = f.index++;
    const TokenTree& t = in[i];
    if (t.is_group() && keeps_own_self(in, i)) {
      f.out.push_back(t);
    } else if (t.is_group()) {
      frames.push_back(Frame{t.stream, 0, {}});  // `f` is not used past here
    } else if (t.is_ident("Self")) {
      // `Self::X` needs the qualified form (`S<T>::X` is not a path in an expression).
      const bool path_follows = i + 2 < in.size() && in[i + 1].is_punct(':') &&
                                in[i + 1].spacing == Spacing::Joint && in[i + 2].is_punct(':');
      if (path_follows) f.out.push_back(TokenTree::punct('<', Spacing::Alone, t.span));
      for (TokenTree s : self) {
        if (s.span == kCallSite) s.span = t.span;
        f.out.push_back(s);
      }
      if (path_follows) f.out.push_back(TokenTree::punct('>', Spacing::Alone, t.span));
    } else {
      f.out.push_back(t);
    }
  }
  top = std::move(frames.back().out);
}

}  // namespace

TokenStream replace_self(TokenSlice tokens, const DeriveItem& item) {
  TokenStream out;
  out.reserve(tokens.size());
  append_replacing_self(out, tokens, self_type(item));
  return out;
}

namespace {

bool names_self(TokenSlice tokens) {
  return any_token(tokens, [](const TokenTree& t) { return t.is_ident("Self"); });
}

}  // namespace

TokenSlice replace_self_if_any(TokenSlice tokens, const DeriveItem& item) {
  return names_self(tokens) ? frozen(replace_self(tokens, item)) : tokens;
}

}  // namespace memcraft
