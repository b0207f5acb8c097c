// The path through which generated code names the runtime crate.
#pragma once

#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

// `::memcraft`, or the path of the last `#[memcraft(crate = "...")]` entry on the item.
Result<TokenStream> memcraft_crate_name(const DeriveItem& item);

// `#crate::Name`.
TokenStream crate_item_path(TokenSlice crate_path, const char* name);

}  // namespace memcraft
