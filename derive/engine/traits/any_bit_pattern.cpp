/*
 * Supplies the trait's path, the field checks and the implied `Zeroable` path for this derive,
 * under whatever crate path the item names.
 */
#include "traits/any_bit_pattern.h"

#include "base/derives.h"
#include "checks/field_obligations.h"
#include "driver/crate_path.h"
#include "layout/shape.h"

namespace memcraft {

Result<TokenStream> AnyBitPattern::ident(const DeriveItem& /*item*/, TokenSlice crate_path) {
  return crate_item_path(crate_path, runtime_trait(MEMCRAFT_ANY_BIT_PATTERN));
}

Result<TokenStream> AnyBitPattern::asserts(const DeriveItem& item, const ItemFacts& facts,
                                           TokenSlice trait_path) {
  const TokenSlice crate_path = facts.crate_path;
  switch (item.kind) {
    case ItemKind::Struct:
      return generate_field_obligations(item, get_field_types(item.fields),
                                        FieldTrait::AnyBitPattern, trait_path, crate_path);
    case ItemKind::Enum:
      // Refused at the call site whatever the enum's representation or fields are.
      return SpannedError::call_site("Deriving AnyBitPattern is not supported for enums");
    case ItemKind::Union:
      // A union's fields are not asserted.
      break;
  }
  // An empty stream is success with nothing to assert: `union U { a: u32, b: f32 }` yields just
  // its two impls.
  return TokenStream{};
}

Option<TokenStream> AnyBitPattern::implies_trait(TokenSlice crate_path) {
  return crate_item_path(crate_path, "Zeroable");
}

}  // namespace memcraft
