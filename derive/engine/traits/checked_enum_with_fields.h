// CheckedBitPattern for enums with fields: generated types laid out like the enum (a tag and
// one struct per variant), and a validation that picks the variant by its tag.
#pragma once

#include "base/vec.h"

#include "driver/derivable.h"
#include "layout/discriminant.h"

namespace memcraft {

// Transparent, integer (`#[repr(Int)]`) or C (`#[repr(C)]`, `#[repr(C, Int)]`) layout.
Result<ImplParts> generate_checked_bit_pattern_enum_with_fields(
    const DeriveItem& item, const Vec<Variant>& variants, const Representation& repr,
    const EnumDiscriminants& discriminants, TokenSlice crate_path);

}  // namespace memcraft
