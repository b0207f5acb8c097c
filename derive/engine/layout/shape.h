// The item's fields and variants as the derives ask for them.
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
// The element of a field's type: inside every array (`[[E; N]; M]` is `E`) and every invisible
// group (a declarative macro's `$t:ty`); the type itself when it is no array.
TokenSlice get_array_element(TokenSlice ty);
// The fields' types in declaration order.
Vec<const TokenSlice*> get_field_types(const Fields& fields);

}  // namespace memcraft
