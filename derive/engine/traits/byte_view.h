// What `ByteEq` and `ByteHash` share: impls of a standard trait through a value's bytes.
#pragma once

#include "syntax/error.h"
#include "syntax/generics.h"
#include "syntax/item.h"

namespace memcraft {

// The item's generics exactly as written, for an impl that reads the value's bytes: no bound is
// added, and the kind of item is not looked at. A generic item's where clause gains
// `Self: #crate::NoUninit`, which the derive proves for the item's own bounds plus the derived
// ones (`T: Pod`), so the user need not write them again.
GenericsForms byte_view_generics(const DeriveItem& item, TokenSlice crate_path);

}  // namespace memcraft
