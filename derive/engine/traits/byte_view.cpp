/*
 * Prints the item's generics, then replaces the where clause with one that adds the `Self` bound
 * if there are parameters.
 */
#include "traits/byte_view.h"

#include "tokens/quote.h"

namespace memcraft {

GenericsForms byte_view_generics(const DeriveItem& item, TokenSlice crate_path) {
  Vec<TokenStream> byte_view;
  if (!item.generics.params.empty())
    byte_view.push_back(quote("Self: #crate::NoUninit", {{"crate", crate_path}}));
  GenericsForms g = print_generics(item.generics);
  g.where_clause = where_clause(item.generics.where_clause, byte_view);
  return g;
}

}  // namespace memcraft
