// The item's fields and variants as the derives ask for them, and its field types with `Self`
// replaced for code outside the impl.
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

// `tokens` with every `Self` replaced by the item's own type (`#name #ty_generics`, or
// `<#name #ty_generics>` before `::`), for code that leaves the impl, where `Self` means nothing.
TokenStream replace_self(TokenSlice tokens, const DeriveItem& item);
// The same tokens as `replace_self`'s: `tokens` themselves when they hold no `Self`, as nearly
// every field type does, else the replaced copy.
TokenSlice replace_self_if_any(TokenSlice tokens, const DeriveItem& item);

}  // namespace memcraft
