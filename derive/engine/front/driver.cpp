/*
 * Extends an item's where clause in place, after the predicates already there.
 */
#include "front/driver.h"

namespace memcraft {

void add_where_predicate(Generics& generics, TokenStream predicate) {
  if (!generics.where_clause) generics.where_clause = WhereClause{};
  generics.where_clause->predicates.push_back(std::move(predicate));
}

void add_trait_marker(Generics& generics, const TokenStream& trait_path) {
  if (!generics.where_clause) generics.where_clause = WhereClause{};
  for (const GenericParam& p : generics.params) {
    // Lifetime and const parameters cannot take a trait bound: `<'a, T, const N: usize>` gains
    // only `T: #trait`.
    if (p.kind != GenericParamKind::Type) continue;
    add_where_predicate(generics, quote("#param: #trait", {{"param", p.name}, {"trait", trait_path}}));
  }
}

}  // namespace memcraft
