// `ByteEq` and `ByteHash`: equality and hashing through a value's bytes.
#pragma once

#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

Result<TokenStream> generate_byte_eq(const DeriveItem& item);
Result<TokenStream> generate_byte_hash(const DeriveItem& item);

}  // namespace memcraft
