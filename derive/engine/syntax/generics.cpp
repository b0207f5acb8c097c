#include "syntax/generics.h"

namespace memcraft {
namespace {

void push_attrs(TokenStream& out, const Vec<Attribute>& attrs) {
  for (const Attribute& a : attrs) extend(out, a.tokens);
}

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

TokenStream where_clause(const Option<WhereClause>& clause) {
  TokenStream out;
  if (!clause || clause->predicates.empty()) return out;
  out.push_back(clause->where_token.is_ident() ? clause->where_token : TokenTree::ident("where"));
  bool first = true;
  for (TokenSlice p : clause->predicates) {
    if (!first) out.push_back(TokenTree::punct(','));
    first = false;
    extend(out, p);
  }
  return out;
}

GenericsForms print_generics(const Generics& generics) {
  return GenericsForms{impl_generics(generics), ty_generics(generics),
                       where_clause(generics.where_clause)};
}

}  // namespace memcraft
