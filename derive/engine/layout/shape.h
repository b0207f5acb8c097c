// The item's fields and variants as the derives ask for them, and the assertion that every
// field type implements a trait.
#pragma once

#include "base/vec.h"

#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

// A struct's or union's fields (a union's are named), or the given variant's; an enum without a
// variant fails with "deriving this trait is not supported for enums".
Result<const Fields*> get_fields(const DeriveItem& item, const Variant* variant);
// Fails for an enum or union with "deriving this trait is only supported for structs".
Result<const Fields*> get_struct_fields(const DeriveItem& item);
// Fails for a struct or union with "deriving this trait is only supported for enums".
Result<const Vec<Variant>*> get_enum_variants(const DeriveItem& item);
// True when some variant has a named or tuple field list, even an empty one.
bool enum_has_fields(const Vec<Variant>& variants);
// The fields' types in declaration order.
Vec<const TokenSlice*> get_field_types(const Fields& fields);

// One `const _: fn() = || { ... #( assert_impl::<#field_ty>(); )* };` for the fields of
// `get_fields(item, variant)` (nothing without fields), re-declaring the item's generics (with
// the driver's predicates) on `check`.
Result<TokenStream> generate_fields_are_trait(const DeriveItem& item, const Variant* variant,
                                              TokenSlice trait_path);

// How a derive has the compiler check that its fields' types implement the trait, in the form
// that suits the item:
// - no generic parameters: `field_trait_predicates`, on the impl;
// - generic parameters: one `const _: fn() = || { fn check<...>() where ... { ... } };` holding
//   every type, so that each check is made under the item's own bounds; also the home of the
//   types of a non-generic item that name `<X as Trait>::Y` (see shape.cpp). Nothing when no
//   type is left for it.
TokenStream generate_fields_are_trait_once(const DeriveItem& item,
                                           const Vec<const TokenSlice*>& field_types,
                                           TokenSlice trait_path);
// `#field_ty: #trait_path` for each type the impl checks, for its where clause; nothing for a
// generic item (a predicate over a type parameter would only make the impl apply less often).
Vec<TokenStream> field_trait_predicates(const DeriveItem& item,
                                        const Vec<const TokenSlice*>& field_types,
                                        TokenSlice trait_path);

// `tokens` with every `Self` replaced by the item's own type (`#name #ty_generics`, or
// `<#name #ty_generics>` before `::`), for code that leaves the impl, where `Self` means nothing.
TokenStream replace_self(TokenSlice tokens, const DeriveItem& item);
// The same tokens as `replace_self`'s: `tokens` themselves when they hold no `Self`, as nearly
// every field type does, else the replaced copy.
TokenSlice replace_self_if_any(TokenSlice tokens, const DeriveItem& item);

}  // namespace memcraft
