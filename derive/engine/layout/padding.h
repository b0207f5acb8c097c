// The compile-time assertion that a struct, or one variant of an enum, has no padding.
#pragma once

#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

// `const _: () = { assert!(size_of::<#name>() == (#size_sum), "derive(#for_trait) was applied
// to a type with padding",); };`. For an enum variant the first part is `#nameDiscriminant`.
Result<TokenStream> generate_assert_no_padding(const DeriveItem& item, const Variant* variant,
                                               const char* for_trait);

}  // namespace memcraft
