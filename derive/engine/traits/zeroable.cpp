/*
 * Supplies the parts of `#[derive(Zeroable)]` that are specific to this trait: which layouts are
 * accepted, which fields explicit bounds cover, and which field types the generated code asserts.
 * For an enum the last two depend on the variant whose discriminant is 0, because that is the
 * variant an all-zero tag selects. `perfect_derive_fields` finds it by walking the parsed
 * variants, while `asserts` takes it from the discriminants already held in the item's facts. Both
 * lookups pick the same variant, but only `asserts` passes an evaluation error on.
 */
#include "traits/zeroable.h"

#include "base/derives.h"
#include "checks/field_obligations.h"
#include "driver/crate_path.h"
#include "layout/discriminant.h"
#include "layout/repr.h"
#include "layout/shape.h"

namespace memcraft {

Result<const Variant*> get_zero_variant(const Vec<Variant>& variants) {
  VariantDiscriminantIterator it(variants);
  // A discriminant that cannot be evaluated ends the walk, so order matters: `A = 0, B = 1 + 1`
  // yields A, but `A = 1 + 1, B = 0` fails.
  while (Option<Result<VariantDiscriminant>> item = it.next()) {
    if (!*item) return item->take_error();
    if ((*item)->value == 0) return (*item)->variant;
  }
  return static_cast<const Variant*>(nullptr);
}

Result<const Variant*> get_zero_variant(const EnumDiscriminants& discriminants) {
  for (const VariantDiscriminant& d : discriminants.values)
    if (d.value == 0) return d.variant;
  // Tested after the loop, so that a zero read before the failing discriminant wins over the
  // error.
  if (discriminants.error) return *discriminants.error;
  return static_cast<const Variant*>(nullptr);
}

Result<TokenStream> Zeroable::ident(const DeriveItem& /*item*/, TokenSlice crate_path) {
  return crate_item_path(crate_path, runtime_trait(MEMCRAFT_ZEROABLE));
}

Option<Fields> Zeroable::perfect_derive_fields(const DeriveItem& item) {
  switch (item.kind) {
    case ItemKind::Struct:
      return item.fields;
    case ItemKind::Enum: {
      // The driver reports a missing zero variant as "perfect derive is not supported".
      Result<const Variant*> zero = get_zero_variant(item.variants);
      // An evaluation error is dropped here and becomes `none`, just like a missing zero.
      if (zero && *zero) return (*zero)->fields;
      return none;
    }
    case ItemKind::Union:
      break;
  }
  return none;
}

Status Zeroable::check_attributes(const DeriveItem& body, const ItemFacts& facts) {
  // Unpacked before the kind test so that a bad representation also fails structs and unions,
  // which have no layout requirement of their own.
  MC_TRY(Representation repr, facts.repr);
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

namespace {

// The fields whose types must be `Zeroable`: a struct's, or the enum's zero variant's; none for a
// union. Fails for an enum without a zero variant.
Result<Vec<const TokenSlice*>> zeroable_field_types(const DeriveItem& item,
                                                    const EnumDiscriminants& discriminants) {
  switch (item.kind) {
    case ItemKind::Struct:
      return get_field_types(item.fields);
    case ItemKind::Enum: {
      MC_TRY(const Variant* variant, get_zero_variant(discriminants));
      if (!variant) return SpannedError::call_site("No variant's discriminant is 0");
      return get_field_types(variant->fields);
    }
    case ItemKind::Union:
      break;
  }
  return Vec<const TokenSlice*>{};
}

}  // namespace

Result<TokenStream> Zeroable::asserts(const DeriveItem& item, const ItemFacts& facts,
                                      TokenSlice trait_path) {
  const TokenSlice crate_path = facts.crate_path;
  MC_TRY(Vec<const TokenSlice*> types, zeroable_field_types(item, facts.discriminants));
  return generate_field_obligations(item, types, FieldTrait::Zeroable, trait_path, crate_path);
}

}  // namespace memcraft
