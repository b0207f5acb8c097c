/*
 * Prints parsed generics back as tokens for generated impls. Both parameter forms go through
 * angle_list(), which handles brackets, commas and order while a callback prints one parameter;
 * where_clause() joins the user's predicates with any added ones.
 */
#include "syntax/generics.h"

namespace memcraft {
namespace {

void push_attrs(TokenStream& out, const Vec<Attribute>& attrs) {
  for (const Attribute& a : attrs) extend(out, a.tokens);
}

// Runs over the parameters twice, since Rust wants lifetimes first: `<T, 'a>` comes out as `<'a,
// T>`. Both passes share `first`, so a comma also falls between the last lifetime and the first
// other parameter.
template <class Emit>
TokenStream angle_list(const Generics& generics, Emit emit) {
  TokenStream out;
  if (generics.params.empty()) return out;
  out.push_back(TokenTree::punct('<'));
  bool first = true;
  auto each = [&](bool lifetimes) {
    for (const GenericParam& p : generics.params) {
      if ((p.kind == GenericParamKind::Lifetime) != lifetimes) continue;
      if (!first) out.push_back(TokenTree::punct(','));
      first = false;
      emit(out, p);
    }
  };
  each(true);
  each(false);
  out.push_back(TokenTree::punct('>'));
  return out;
}

}  // namespace

// Defaults are left out because Rust rejects them in an impl's parameter list.
TokenStream impl_generics(const Generics& generics) {
  return angle_list(generics, [](TokenStream& out, const GenericParam& p) {
    push_attrs(out, p.attrs);
    if (p.kind == GenericParamKind::Const) {
      out.push_back(TokenTree::ident("const"));
      extend(out, p.name);
      out.push_back(TokenTree::punct(':'));
      extend(out, p.ty);
      return;
    }
    extend(out, p.name);
    if (!p.bounds.empty()) {
      out.push_back(TokenTree::punct(':'));
      extend(out, p.bounds);
    }
  });
}

TokenStream ty_generics(const Generics& generics) {
  return angle_list(generics, [](TokenStream& out, const GenericParam& p) { extend(out, p.name); });
}

TokenStream where_clause(const Option<WhereClause>& clause, const Vec<TokenStream>& more) {
  TokenStream out;
  const std::size_t count = (clause ? clause->predicates.size() : 0) + more.size();
  // A bare `where` with no predicates counts as none, so no dangling keyword is printed.
  if (count == 0) return out;
  // Sized first: the clause of a large item is long.
  std::size_t size = count;
  if (clause)
    for (TokenSlice p : clause->predicates) size += p.size();
  for (const TokenStream& p : more) size += p.size();
  // `count` covers what is not predicate tokens: three predicates take one `where` and two commas.
  out.reserve(size);
  // The user's own `where` is reused with its span; one is made when only `more` has predicates.
  const bool users = clause && clause->where_token.is_ident();
  out.push_back(users ? clause->where_token : TokenTree::ident("where"));
  bool first = true;
  auto add = [&out, &first](TokenSlice predicate) {
    if (!first) out.push_back(TokenTree::punct(','));
    first = false;
    extend(out, predicate);
  };
  if (clause)
    for (TokenSlice p : clause->predicates) add(p);
  for (const TokenStream& p : more) add(p);
  return out;
}

TokenStream where_clause(const Option<WhereClause>& clause) {
  return where_clause(clause, Vec<TokenStream>{});
}

GenericsForms print_generics(const Generics& generics) {
  return GenericsForms{impl_generics(generics), ty_generics(generics),
                       where_clause(generics.where_clause)};
}

}  // namespace memcraft
