// An enum's tag type as generated code names it, and the fieldless enum that copies its
// variants (`#nameDiscriminant`) where the tag is measured rather than written.
#pragma once

#include "base/vec.h"
#include "layout/discriminant.h"
#include "layout/repr.h"
#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

struct EnumDiscriminant {
  TokenStream type;               // the tag's integer type, as generated code names it
  TokenStream extra_definitions;  // items the type refers to (the discriminant enum), or none
};

// For an enum whose layout kind is C, Integer or CWithInteger. A `#[repr(C)]` enum's tag is
// the integer of the measured enum's size, signed when a discriminant is negative (so the
// discriminants are literals of it); the discriminants are evaluated for that, and the first
// one that cannot be is the error.
Result<EnumDiscriminant> get_enum_discriminant(const DeriveItem& item, TokenSlice crate_path);
// The same for the item's representation as already read, and its discriminants.
Result<EnumDiscriminant> get_enum_discriminant(const DeriveItem& item, const Representation& repr,
                                               TokenSlice crate_path);
Result<EnumDiscriminant> get_enum_discriminant(const DeriveItem& item, const Representation& repr,
                                               const EnumDiscriminants& discriminants,
                                               TokenSlice crate_path);
// `#repr_attr #[allow(dead_code)] enum #nameDiscriminant { #( #variant , )* }`; fails (never
// aborts) for a layout kind it has no tag for (Unspecified, Transparent). A variant keeps only
// its `cfg` attributes: they decide which variants exist, any other (a doc comment, another
// derive's `#[default]`) means nothing here or cannot be placed on this enum.
//
// With `CopiedValues::OfTheItem` (fieldless enums only) each variant's value is the item's own,
// `V = #name::V as #int` (`isize` for `#[repr(C)]`), rather than its expression: an expression
// copied into another enum may name something else there (`Self`, or the discriminant enum).
enum class CopiedValues { AsWritten, OfTheItem };
Result<TokenStream> generate_enum_discriminant(const DeriveItem& item,
                                               CopiedValues values = CopiedValues::AsWritten);
Result<TokenStream> generate_enum_discriminant(const DeriveItem& item, const Representation& repr,
                                               CopiedValues values = CopiedValues::AsWritten);

}  // namespace memcraft
