#include "traits/zeroable.h"

#include "front/crate_path.h"
#include "layout/discriminant.h"
#include "layout/repr.h"
#include "layout/shape.h"

namespace memcraft {

Result<const Variant*> get_zero_variant(const std::vector<Variant>& variants) {
  VariantDiscriminantIterator it(variants);
  while (std::optional<Result<VariantDiscriminant>> item = it.next()) {
    if (!*item) return item->take_error();
    if ((*item)->value == 0) return (*item)->variant;
  }
  return static_cast<const Variant*>(nullptr);
}

Result<TokenStream> Zeroable::ident(const DeriveItem& /*item*/, const TokenStream& crate_path) {
  return crate_item_path(crate_path, "Zeroable");
}

std::optional<Fields> Zeroable::perfect_derive_fields(const DeriveItem& item) {
  switch (item.kind) {
    case ItemKind::Struct:
      return item.fields;
    case ItemKind::Enum: {
      // The driver reports a missing zero variant as "perfect derive is not supported".
      Result<const Variant*> zero = get_zero_variant(item.variants);
      if (zero && *zero) return (*zero)->fields;
      return std::nullopt;
    }
    case ItemKind::Union:
      break;
  }
  return std::nullopt;
}

Status Zeroable::check_attributes(const DeriveItem& body, const std::vector<Attribute>& attributes) {
  MC_TRY(Representation repr, get_repr(attributes));
  if (body.kind != ItemKind::Enum) return ok_status();
  switch (repr.repr.kind) {
    case ReprKind::C:
    case ReprKind::Integer:
    case ReprKind::CWithInteger:
      return ok_status();
    case ReprKind::Unspecified:
    case ReprKind::Transparent:
      break;
  }
  return SpannedError::call_site(
      "Zeroable requires the enum to be an explicit #[repr(Int)] and/or #[repr(C)]");
}

Result<TokenStream> Zeroable::asserts(const DeriveItem& item, const TokenStream& crate_path) {
  const Variant* variant = nullptr;
  switch (item.kind) {
    case ItemKind::Struct:
      break;
    case ItemKind::Enum: {
      MC_TRY(variant, get_zero_variant(item.variants));
      if (!variant) return SpannedError::call_site("No variant's discriminant is 0");
      break;
    }
    case ItemKind::Union:
      return TokenStream{};
  }
  MC_TRY(TokenStream trait_path, ident(item, crate_path));
  return generate_fields_are_trait(item, variant, std::move(trait_path));
}

}  // namespace memcraft
