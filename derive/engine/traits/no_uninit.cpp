#include "traits/no_uninit.h"

#include "base/derives.h"
#include "checks/field_obligations.h"
#include "checks/generic_layout.h"
#include "checks/padding.h"
#include "driver/crate_path.h"
#include "layout/packing.h"
#include "layout/shape.h"
#include "layout/tag_type.h"
#include "tokens/quote.h"

namespace memcraft {

Result<TokenStream> NoUninit::ident(const DeriveItem& /*item*/, TokenSlice crate_path) {
  return crate_item_path(crate_path, runtime_trait(MEMCRAFT_NO_UNINIT));
}

Status NoUninit::check_attributes(const DeriveItem& body, const ItemFacts& facts) {
  MC_TRY(Representation repr, facts.repr);
  const ReprKind kind = repr.repr.kind;
  switch (body.kind) {
    case ItemKind::Struct:
      if (kind == ReprKind::C || kind == ReprKind::Transparent || repr.packed) return ok_status();
      return SpannedError::call_site(
          "NoUninit requires the struct to be #[repr(C)] or #[repr(transparent)]");
    case ItemKind::Enum:
      if (enum_has_fields(body.variants)) {
        if (kind == ReprKind::Unspecified) {
          return SpannedError::call_site(
              "NoUninit requires an explicit repr annotation because `repr(Rust)` doesn't have a "
              "specified type layout");
        }
        // A transparent enum has no tag to describe, so its variants cannot be checked.
        if (kind == ReprKind::Transparent) {
          return SpannedError::call_site(
              "NoUninit requires an enum with fields to be #[repr(C)], #[repr(Int)] or "
              "#[repr(C, Int)], not #[repr(transparent)]");
        }
        return ok_status();
      }
      if (kind == ReprKind::C || kind == ReprKind::Integer) return ok_status();
      return SpannedError::call_site("NoUninit requires the enum to be #[repr(C)] or #[repr(Int)]");
    case ItemKind::Union:
      break;
  }
  return SpannedError::call_site("NoUninit can only be derived on enums and structs");
}

namespace {

// Every field of a struct, or of every variant of an enum, in declaration order.
Vec<const TokenSlice*> no_uninit_field_types(const DeriveItem& item) {
  if (item.kind != ItemKind::Enum) return get_field_types(item.fields);
  Vec<const TokenSlice*> types;
  for (const Variant& v : item.variants)
    for (const TokenSlice* ty : get_field_types(v.fields)) types.push_back(ty);
  return types;
}

}  // namespace

Result<TokenStream> NoUninit::asserts(const DeriveItem& item, const ItemFacts& facts,
                                      TokenSlice trait_path) {
  const TokenSlice crate_path = facts.crate_path;
  MC_TRY(Representation repr, facts.repr);
  MC_TRY(Vec<TokenSlice> instances, facts.instances);
  MC_TRY(GenericLayout layout, plan_generic_layout(item, repr, instances, crate_path, "NoUninit"));
  if (layout.kind == GenericLayoutKind::Ordinary)
    MC_TRY_STATUS(check_no_generics_unless_packed(item, repr, "NoUninit"));
  if (item.kind == ItemKind::Enum) {
    // A fieldless enum must be as large as its tag; without an alignment it always is.
    const bool has_fields = enum_has_fields(item.variants);
    if (!has_fields && !fieldless_enum_may_outgrow_its_tag(repr)) return TokenStream{};
    // The field types are checked outside any block that defines a name.
    // Each variant's assertion also requires NoUninit of its fields' types.
    if (has_fields) {
      return generate_assert_variants_no_padding(item, repr, "NoUninit", crate_path,
                                                 PartsBound::NoUninit);
    }
    // The assertion names the discriminant enum, so it shares its block. Its values are the
    // item's: a `#[repr(C)]` tag's size depends on them.
    MC_TRY(TokenStream discriminant_enum,
           generate_enum_discriminant(item, repr, CopiedValues::OfTheItem));
    return quote("const _: () = { #discriminant_enum #enum_asserts };",
                 {{"discriminant_enum", discriminant_enum},
                  {"enum_asserts", generate_assert_enum_is_its_tag(item, "NoUninit", crate_path)}});
  }
  switch (layout.kind) {
    case GenericLayoutKind::LifetimesOnly:
      return generate_assert_no_padding(*layout.concrete, nullptr, "NoUninit", crate_path,
                                        PartsBound::NoUninit);
    case GenericLayoutKind::Instances:
      return generate_instance_checks(item, layout, "NoUninit", trait_path);
    case GenericLayoutKind::Homogeneous: {
      TokenStream out = generate_field_obligations(item, no_uninit_field_types(item),
                                                   FieldTrait::NoUninit, trait_path, crate_path);
      extend(out, generate_run_proof(item, layout, crate_path));
      return out;
    }
    case GenericLayoutKind::Ordinary:
      break;
  }
  if (padding_assertion_checks_fields(item, repr))
    return generate_assert_no_padding(item, nullptr, "NoUninit", crate_path, PartsBound::NoUninit);
  return generate_field_obligations(item, no_uninit_field_types(item), FieldTrait::NoUninit,
                                    trait_path, crate_path);
}

Result<ImplParts> NoUninit::trait_impl(const DeriveItem& item, const ItemFacts& facts) {
  const TokenSlice crate_path = facts.crate_path;
  MC_TRY(TokenStream trait_path, ident(item, crate_path));
  MC_TRY(Vec<TokenSlice> instances, facts.instances);
  return generic_layout_impl_parts(item, instances, trait_path);
}

}  // namespace memcraft
