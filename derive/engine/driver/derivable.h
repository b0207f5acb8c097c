// What each marker trait supplies to the shared driver. Each trait is a stateless type that
// derives from DerivableDefaults and defines `ident` plus whichever operations it needs to
// change; `derivable<D>()` gathers them into one table of functions, so the driver is compiled
// once, not once per trait.
#pragma once

#include "base/option.h"
#include "base/vec.h"

#include "driver/item_facts.h"
#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

// What `trait_impl` adds: items emitted before the impl, the impl's body, predicates the impl
// carries after the driver's, and whether the items hold the impls themselves (one per concrete
// type, for Pod's and NoUninit's `instances(...)`), in place of the generic one.
struct ImplParts {
  TokenStream items;
  TokenStream body;
  Vec<TokenStream> impl_predicates;
  bool replaces_impl = false;
};

struct DerivableDefaults {
  // `static Result<TokenStream> ident(const DeriveItem& item, TokenSlice crate_path);`
  // has no default.

  // The helper attribute that switches to explicit bounds (`#[name(bound = "...")]`).
  static const char* explicit_bounds_attribute_name() { return nullptr; }
  // The fields whose types get the trait bound in explicit-bounds mode.
  static Option<Fields> perfect_derive_fields(const DeriveItem& /*item*/) { return none; }
  // Reads the item's body (kind, fields, variants) and what its attributes say.
  static Status check_attributes(const DeriveItem& /*body*/, const ItemFacts& /*facts*/) {
    return ok_status();
  }
  // `trait_path` is what `ident` gave the driver.
  static Result<TokenStream> asserts(const DeriveItem& /*item*/, const ItemFacts& /*facts*/,
                                     TokenSlice /*trait_path*/) {
    return TokenStream{};
  }
  static Result<ImplParts> trait_impl(const DeriveItem& /*item*/, const ItemFacts& /*facts*/) {
    return ImplParts{};
  }
  // A second trait implemented with the same generics.
  static Option<TokenStream> implies_trait(TokenSlice /*crate*/) { return none; }
  // Whether the main impl carries the driver's added predicates, or only the user's.
  static bool requires_where_clause() { return true; }
};

// A trait's operations, as the driver calls them (see DerivableDefaults for each one's part).
struct Derivable {
  Result<TokenStream> (*ident)(const DeriveItem& item, TokenSlice crate_path);
  const char* (*explicit_bounds_attribute_name)();
  Option<Fields> (*perfect_derive_fields)(const DeriveItem& item);
  Status (*check_attributes)(const DeriveItem& body, const ItemFacts& facts);
  Result<TokenStream> (*asserts)(const DeriveItem& item, const ItemFacts& facts,
                                 TokenSlice trait_path);
  Result<ImplParts> (*trait_impl)(const DeriveItem& item, const ItemFacts& facts);
  Option<TokenStream> (*implies_trait)(TokenSlice crate_path);
  bool (*requires_where_clause)();
};

template <class D>
const Derivable& derivable() {
  static const Derivable table = {
      &D::ident,
      &D::explicit_bounds_attribute_name,
      &D::perfect_derive_fields,
      &D::check_attributes,
      &D::asserts,
      &D::trait_impl,
      &D::implies_trait,
      &D::requires_where_clause,
  };
  return table;
}

}  // namespace memcraft
