// `ByteHash`: `Hash` through a value's bytes.
#pragma once

#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

Result<TokenStream> generate_byte_hash(const DeriveItem& item);

}  // namespace memcraft
