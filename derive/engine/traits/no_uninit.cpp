#include "traits/no_uninit.h"

#include "front/crate_path.h"
#include "layout/discriminant_helpers.h"
#include "layout/packing.h"
#include "layout/padding.h"
#include "layout/shape.h"
#include "tokens/quote.h"

namespace memcraft {

Result<TokenStream> NoUninit::ident(const DeriveItem& /*item*/, const TokenStream& crate_path) {
  return crate_item_path(crate_path, "NoUninit");
}

Status NoUninit::check_attributes(const DeriveItem& body, const std::vector<Attribute>& attributes) {
  MC_TRY(Representation repr, get_repr(attributes));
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

Result<TokenStream> NoUninit::asserts(const DeriveItem& item, const TokenStream& crate_path) {
  MC_TRY(Representation repr, get_repr(item.attrs));
  MC_CHECK(check_no_generics_unless_packed(item, repr, "NoUninit"));
  if (item.kind == ItemKind::Enum) {
    if (!enum_has_fields(item.variants)) return TokenStream{};
    MC_TRY(TokenStream discriminant_enum, generate_enum_discriminant(item));
    TokenStream variant_asserts;
    for (const Variant& v : item.variants) {
      MC_TRY(TokenStream padding, generate_assert_no_padding(item, &v, "NoUninit"));
      MC_TRY(TokenStream trait_path, ident(item, crate_path));
      MC_TRY(TokenStream fields, generate_fields_are_trait(item, &v, std::move(trait_path)));
      extend(variant_asserts, std::move(padding));
      extend(variant_asserts, std::move(fields));
    }
    // One block, so the assertions see the discriminant enum they name.
    return quote("const _: () = { #discriminant_enum #variant_asserts };",
                 {{"discriminant_enum", discriminant_enum}, {"variant_asserts", variant_asserts}});
  }
  TokenStream out;
  if (!is_completely_packed(repr)) {
    MC_TRY(out, generate_assert_no_padding(item, nullptr, "NoUninit"));
  }
  MC_TRY(TokenStream trait_path, ident(item, crate_path));
  MC_TRY(TokenStream fields, generate_fields_are_trait(item, nullptr, std::move(trait_path)));
  extend(out, std::move(fields));
  return out;
}

Result<ImplParts> NoUninit::trait_impl(const DeriveItem& /*item*/, const TokenStream& /*crate_path*/) {
  return ImplParts{};
}

}  // namespace memcraft
