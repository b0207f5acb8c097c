// The item's fields and variants as the derives ask for them, and the assertion that every
// field type implements a trait.
#pragma once

#include <vector>

#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

// A struct's or union's fields (a union's are named), or the given variant's; an enum without a
// variant fails with "deriving this trait is not supported for enums".
Result<Fields> get_fields(const DeriveItem& item, const Variant* variant);
// Fails for an enum or union with "deriving this trait is only supported for structs".
Result<const Fields*> get_struct_fields(const DeriveItem& item);
// Fails for a struct or union with "deriving this trait is only supported for enums".
Result<const std::vector<Variant>*> get_enum_variants(const DeriveItem& item);
// True when some variant has a named or tuple field list, even an empty one.
bool enum_has_fields(const std::vector<Variant>& variants);
// The fields' types in declaration order.
std::vector<const TokenStream*> get_field_types(const Fields& fields);

// One `const _: fn() = || { ... assert_impl::<#field_ty>(); };` per field of `get_fields(item,
// variant)`, re-declaring the item's generics (with the driver's predicates) on `check`.
Result<TokenStream> generate_fields_are_trait(const DeriveItem& item, const Variant* variant,
                                              TokenStream trait_path);

}  // namespace memcraft
