/*
 * Builds the generated code that names an enum's tag type and the fieldless copy of the enum that
 * may be needed to measure it. An integer representation is named directly and needs no extra
 * items. Under `#[repr(C)]` the type is found from a size: that of the enum itself when it has no
 * fields, otherwise that of the copy, which is then returned as an extra definition the caller
 * must emit beside the type.
 */
#include "layout/discriminant_helpers.h"

#include <string>
#include <utility>
#include <vector>

#include "layout/repr.h"
#include "layout/shape.h"
#include "tokens/quote.h"

namespace memcraft {
namespace {

const char kNoTag[] =
    "the enum's tag type is only known for #[repr(C)], #[repr(Int)] and #[repr(C, Int)] enums";

// `<[u8; size_of::<#measured>()] as #crate::derive::EnumTagIntegerBytes>::Integer`: the
// compiler picks the integer type whose size is that of the measured fieldless enum.
TokenStream tag_from_size_of(const TokenTree& measured, const TokenStream& crate_path) {
  TokenStream name{measured};
  // The size becomes an array length because an impl is chosen by type, not by value: a four-byte
  // enum selects the impl for `[u8; 4]`.
  return quote(
      "<[::core::primitive::u8; ::core::mem::size_of::< #name >()] as "
      "#crate::derive::EnumTagIntegerBytes>::Integer",
      {{"name", name}, {"crate", crate_path}});
}

}  // namespace

TokenTree suffixed_ident(const TokenTree& name, const char* suffix, SpanId span) {
  // A raw name keeps its prefix: `r#type` gives `r#typeDiscriminant`.
  return TokenTree::ident(name.text + suffix, span);
}

Result<EnumDiscriminant> get_enum_discriminant(const DeriveItem& item, const TokenStream& crate_path) {
  MC_TRY(Representation repr, get_repr(item.attrs));
  MC_TRY(const std::vector<Variant>* variants, get_enum_variants(item));
  switch (repr.repr.kind) {
    case ReprKind::Integer:
    case ReprKind::CWithInteger:
      return EnumDiscriminant{{print_integer_repr(repr.repr.integer)}, {}};
    case ReprKind::C:
      if (!enum_has_fields(*variants)) return EnumDiscriminant{tag_from_size_of(item.name, crate_path), {}};
      break;
    case ReprKind::Unspecified:
    case ReprKind::Transparent:
      return SpannedError::call_site(kNoTag);
  }
  // Only a `#[repr(C)]` enum with fields gets here; its own size would count the fields too.
  MC_TRY(TokenStream definition, generate_enum_discriminant(item));
  // Must match the name `generate_enum_discriminant` declares, or the type would refer to a
  // missing item.
  TokenTree name = suffixed_ident(item.name, "Discriminant", item.name.span);
  return EnumDiscriminant{tag_from_size_of(name, crate_path), std::move(definition)};
}

Result<TokenStream> generate_enum_discriminant(const DeriveItem& item) {
  MC_TRY(Representation repr, get_repr(item.attrs));
  MC_TRY(const std::vector<Variant>* variants, get_enum_variants(item));
  TokenStream repr_attr;
  switch (repr.repr.kind) {
    case ReprKind::C:
      repr_attr = quote("#[repr(C)]");
      break;
    case ReprKind::Integer:
    case ReprKind::CWithInteger:
      // The tag of `#[repr(C, Int)]` is `Int` too; the C part only matters for the fields.
      repr_attr = quote("#[repr(#int)]", {{"int", print_integer_repr(repr.repr.integer)}});
      break;
    case ReprKind::Unspecified:
    case ReprKind::Transparent:
      return SpannedError::call_site(kNoTag);
  }
  // Each variant as a unit variant: its attributes, its name and its `= expr`, as written.
  std::vector<TokenStream> copies;
  copies.reserve(variants->size());
  for (const Variant& v : *variants) {
    TokenStream copy;
    for (const Attribute& a : v.attrs) extend(copy, a.tokens);
    copy.push_back(v.name);
    // Without an expression the compiler counts on from the previous variant, so order matters:
    // `A(u8) = 7, B { x: u8 }` becomes `A = 7, B`.
    if (v.discriminant) {
      copy.push_back(TokenTree::punct('='));
      extend(copy, *v.discriminant);
    }
    copies.push_back(std::move(copy));
  }
  TokenStream name{suffixed_ident(item.name, "Discriminant", item.name.span)};
  return quote("#repr_attr #[allow(dead_code)] enum #name { #( #variant , )* }",
               {{"repr_attr", repr_attr}, {"name", name}, {"variant", copies}});
}

}  // namespace memcraft
