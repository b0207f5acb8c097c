// The quasi-quoter: builds token streams from templates that read like the code they make.
//
//   quote("unsafe impl #impl_generics #trait_path for #name #ty_generics #where_clause {}",
//         {{"impl_generics", g.impl}, {"trait_path", path}, ...});
//
// `#name` interpolates a value; `#( ... )*` repeats its contents once per element of the list
// values named inside it (all such lists have equal length), `#( ... ),*` puts a comma
// between the repetitions (any single punct works as separator). Template tokens carry the
// call-site span; interpolated tokens keep theirs.
#pragma once

#include <initializer_list>

#include "base/string_view.h"
#include "base/vec.h"
#include "tokens/token.h"

namespace memcraft {

// A named value: one token, one token stream, or a list of streams (or of slices) for
// repetitions. It only points at the value (a temporary lives until the end of the `quote`
// call's full expression), so building the argument list costs nothing.
struct QuoteArg {
  StringView name;
  const TokenTree* tree = nullptr;
  TokenSlice single;
  const Vec<TokenStream>* streams = nullptr;
  const Vec<TokenSlice>* slices = nullptr;

  QuoteArg(StringView n, const TokenTree& t) : name(n), tree(&t) {}
  QuoteArg(StringView n, TokenSlice s) : name(n), single(s) {}
  QuoteArg(StringView n, const Vec<TokenStream>& l) : name(n), streams(&l) {}
  QuoteArg(StringView n, const Vec<TokenSlice>& l) : name(n), slices(&l) {}

  bool is_list() const { return streams || slices; }
  std::size_t list_size() const { return streams ? streams->size() : slices->size(); }
  TokenSlice element(std::size_t i) const { return streams ? (*streams)[i] : (*slices)[i]; }
};

// The template is lexed once per process (tokens/template.h). It must be valid, name only
// arguments it is given and repeat lists of equal length: anything else is a bug in our code,
// refused loudly by checked builds (see `template_bug`).
TokenStream quote(StringView tmpl, std::initializer_list<QuoteArg> args = {});
// Appends to `out`.
void quote_into(TokenStream& out, StringView tmpl, std::initializer_list<QuoteArg> args = {});

// One identifier or path written inline: `ident_token("EBits", span)`.
inline TokenStream single(TokenTree t) { return TokenStream{std::move(t)}; }

}  // namespace memcraft
