// `ByteEq`: `PartialEq` and `Eq` through a value's bytes.
#pragma once

#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

Result<TokenStream> generate_byte_eq(const DeriveItem& item);

}  // namespace memcraft
