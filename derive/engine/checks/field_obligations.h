// The check that every field's type has a trait: calls the compiler must prove where they stand,
// in one constant per derive, never bounds on the derived impl (a bound there that the compiler
// cannot decide becomes the impl's condition and silently leaves the type without it).
#pragma once

#include "base/vec.h"

#include "syntax/item.h"
#include "tokens/token.h"

namespace memcraft {

// The traits a field check can require, each with the runtime's helpers that require it.
enum class FieldTrait { Zeroable, AnyBitPattern, CheckedBitPattern, NoUninit, Pod };

// One constant that requires `trait_path` (the trait `trait`) of every type in `types`, or
// nothing when no type is left to check:
// - a type that does not depend on the item's generics is checked by a call of the runtime's
//   `#crate::derive::<trait>_fields_N::<...>()`, or, with a crate path of the user's, of a local
//   `assert_impl` bounded by the trait path alone, so that a module standing in for the runtime
//   cannot switch the check off;
// - the others in `fn check #impl_generics () #where_clause { ... }` inside it, under the item's
//   own and derived bounds, `Self` replaced by the item's type;
// - a type parameter that the driver bounded by the trait itself proves nothing and is left out.
TokenStream generate_field_obligations(const DeriveItem& item, const Vec<const TokenSlice*>& types,
                                       FieldTrait trait, TokenSlice trait_path,
                                       TokenSlice crate_path);

// `const fn assert_impl<T: #trait_path>() {}`, for checks that may name nothing of the runtime
// but the trait path; its parameter is named so that no identifier of the path means it.
TokenStream local_assert_impl(TokenSlice trait_path);

// `prefix` and the number `n` (below 100) as one identifier: the runtime's numbered helpers.
TokenTree numbered_helper(StringView prefix, std::size_t n);

}  // namespace memcraft
