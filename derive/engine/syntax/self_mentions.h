// Where a `Self` in a field type means the item, for code that re-emits field types outside the
// item's impl, where `Self` means nothing (the padding and field checks).
#pragma once

#include <cstddef>

#include "syntax/item.h"
#include "tokens/token.h"

namespace memcraft {

// Whether `tokens[i]` is a group holding a macro's arguments (`name!(...)`, `path::name![...]`):
// what the macro makes of a `Self` in them is the macro's business.
bool is_macro_arguments(TokenSlice tokens, std::size_t i);

// Whether a block defines an item (an impl, a type or a trait), inside which `Self` is another
// type: `[u8; { struct X; impl X { const N: usize = size_of::<Self>(); } X::N }]`.
bool block_defines_items(TokenSlice block);

inline constexpr const char* kSelfPassedToMacro =
    "`Self` cannot be passed to a macro in the field types of a derived item: write the type "
    "instead";

// The first `Self` handed to a macro in `tokens`, outside blocks that define items; null when
// there is none. Replaced by the item's name the macro might read it otherwise, and kept it means
// another type wherever the tokens are copied into a generated type definition.
const TokenTree* self_passed_to_macro(TokenSlice tokens);

inline constexpr const char* kMacroInGeneratedType =
    "CheckedBitPattern copies the field types of an enum's variants into structs of its own, where "
    "a `Self` that a macro writes would mean that struct: write the type instead of the macro";

// The `!` of the first macro invoked in `tokens`, outside blocks that define items; null when
// there is none. A macro's expansion may say `Self` where no token of the input does.
const TokenTree* macro_in(TokenSlice tokens);

// `tokens` with every `Self` replaced by the item's own type (`#name #ty_generics`, or
// `<#name #ty_generics>` before `::`), for code that leaves the impl, where `Self` means nothing.
TokenStream replace_self(TokenSlice tokens, const DeriveItem& item);
// The same tokens as `replace_self`'s: `tokens` themselves when they hold no `Self`, as nearly
// every field type does, else the replaced copy.
TokenSlice replace_self_if_any(TokenSlice tokens, const DeriveItem& item);

}  // namespace memcraft
