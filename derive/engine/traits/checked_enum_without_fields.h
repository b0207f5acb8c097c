// CheckedBitPattern for enums whose variants are all unit variants: the bits are the tag.
#pragma once

#include "base/vec.h"

#include "driver/derivable.h"
#include "layout/discriminant.h"

namespace memcraft {

// `type Bits = <tag type>;` and a validation that the tag is one of the discriminants: `false`
// without variants, a range test for one unbroken run, otherwise `matches!` over the values.
Result<ImplParts> generate_checked_bit_pattern_enum_without_fields(
    const DeriveItem& item, const Vec<Variant>& variants, const Representation& repr,
    const EnumDiscriminants& discriminants, TokenSlice crate_path);

}  // namespace memcraft
