// `#[derive(Zeroable)]`.
#pragma once

#include "driver/derivable.h"
#include "layout/discriminant.h"

namespace memcraft {

struct Zeroable : DerivableDefaults {
  static Result<TokenStream> ident(const DeriveItem& item, TokenSlice crate_path);
  static const char* explicit_bounds_attribute_name() { return "zeroable"; }
  // A struct's fields, or an enum's zero variant's; nothing for unions and for enums without
  // an evaluable zero variant.
  static Option<Fields> perfect_derive_fields(const DeriveItem& item);
  // Enums need a layout that fixes where the tag lives.
  static Status check_attributes(const DeriveItem& body, const ItemFacts& facts);
  // Every field of a struct, or of the enum's zero variant, `Zeroable`; unions unchecked.
  static Result<TokenStream> asserts(const DeriveItem& item, const ItemFacts& facts,
                                     TokenSlice trait_path);
};

// The first variant whose discriminant is 0; nullptr when there is none. Later variants'
// discriminants are not evaluated.
Result<const Variant*> get_zero_variant(const Vec<Variant>& variants);
// The same from the discriminants read once: the first zero among those before the first that
// cannot be evaluated, else that one's error.
Result<const Variant*> get_zero_variant(const EnumDiscriminants& discriminants);

}  // namespace memcraft
