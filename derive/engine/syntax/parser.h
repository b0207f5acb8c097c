// The Rust syntax the derives read: whole items, and the pieces helper attributes hold.
#pragma once

#include "syntax/error.h"
#include "syntax/item.h"
#include "tokens/token.h"

namespace memcraft {

// Parses a whole struct, enum or union; every token must be consumed.
Result<DeriveItem> parse_derive_item(TokenSlice tokens);

// Parses all of `tokens` as one type; fails when they are empty, not a type, or have tokens
// left over.
Result<TokenStream> parse_type(TokenSlice tokens);
// Parses all of `tokens` as one path (`a::b`, `::c`, `crate::x`, `self`).
Result<TokenStream> parse_path(TokenSlice tokens);
// Zero or more where predicates separated by commas, with an optional trailing comma.
Result<Vec<TokenSlice>> parse_where_predicates(TokenSlice tokens);

}  // namespace memcraft
