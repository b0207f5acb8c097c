// The path through which generated code names the runtime crate.
#pragma once

#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

// `::memcraft`, or the path of the last `#[memcraft(crate = "...")]` entry on the item.
Result<TokenStream> memcraft_crate_name(const DeriveItem& item);

// `::memcraft`, as the item gets it when it gives no crate path.
TokenStream default_crate_path();

// Whether `crate_path` is the default `::memcraft`, not a path the user gave: only then may
// checks call the runtime's hidden helpers (a module of the user's standing for the runtime
// could define helpers of those names that check nothing).
bool is_default_crate_path(TokenSlice crate_path);

// `#crate::Name`.
TokenStream crate_item_path(TokenSlice crate_path, const char* name);

}  // namespace memcraft
