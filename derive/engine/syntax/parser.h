// The Rust syntax the derives read: whole items, and the pieces helper attributes hold.
#pragma once

#include "syntax/error.h"
#include "syntax/item.h"
#include "tokens/token.h"

namespace memcraft {

// Parses a whole struct, enum or union; every token must be consumed.
Result<DeriveItem> parse_derive_item(const TokenStream& tokens);

// Parses all of `tokens` as one type; fails when they are empty, not a type, or have tokens
// left over.
Result<TokenStream> parse_type(const TokenStream& tokens);
// Parses all of `tokens` as one path (`a::b`, `::c`, `crate::x`, `self`).
Result<TokenStream> parse_path(const TokenStream& tokens);
// Zero or more where predicates separated by commas, with an optional trailing comma.
Result<std::vector<TokenStream>> parse_where_predicates(const TokenStream& tokens);

}  // namespace memcraft
