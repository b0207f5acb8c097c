// Whether padding can be ruled out without looking at the fields (Pod, NoUninit and
// CheckedBitPattern).
#pragma once

#include "base/text.h"
#include "layout/repr.h"
#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

// Packing 1 or a transparent layout: the item adds no padding of its own to its fields.
inline bool is_completely_packed(const Representation& repr) {
  return (repr.packed && *repr.packed == 1) || repr.repr.kind == ReprKind::Transparent;
}

// Whether a Pod or NoUninit item gets the padding assertion whose call also requires the trait
// of every field's type (so its impl needs no predicates for them): a struct that is not
// completely packed. An enum variant's assertion also names the tag's enum, which has no impl.
inline bool padding_assertion_checks_fields(const DeriveItem& item, const Representation& repr) {
  return item.kind == ItemKind::Struct && !is_completely_packed(repr);
}

// Whether a fieldless enum can be larger than its tag, and so padded: only an alignment beyond
// the tag's makes it so (NoUninit and CheckedBitPattern then compare the enum with its tag).
inline bool fieldless_enum_may_outgrow_its_tag(const Representation& repr) {
  return repr.align.has_value();
}

// A generic item whose padding cannot be checked fails at its first generic parameter.
inline Status check_no_generics_unless_packed(const DeriveItem& item, const Representation& repr,
                                              const char* trait_name) {
  if (is_completely_packed(repr) || item.generics.params.empty()) return ok_status();
  return SpannedError::over(
      item.generics.params.front().tokens,
      Text(trait_name) +
          " cannot be derived for non-transparent/non-packed types containing "
          "generic parameters because the padding requirements can't be "
          "verified for generic structs");
}

}  // namespace memcraft
