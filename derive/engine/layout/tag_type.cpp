/*
 * Works out how generated code can name an enum's tag type. An integer representation names it
 * directly. For `#[repr(C)]` the type is chosen by the size of a fieldless enum: the item itself
 * when it has no fields, otherwise a copy that generate_enum_discriminant builds and that must be
 * emitted along with the type. The shorter overloads read the representation and the
 * discriminants, then hand over to the fullest one.
 */
#include "layout/tag_type.h"

#include <utility>

#include "base/option.h"
#include "layout/discriminant.h"
#include "layout/shape.h"
#include "syntax/fresh_name.h"
#include "tokens/quote.h"

namespace memcraft {
namespace {

const char kNoTag[] =
    "the enum's tag type is only known for #[repr(C)], #[repr(Int)] and #[repr(C, Int)] enums";

// `<[u8; size_of::<#measured>()] as #crate::derive::EnumTagIntegerBytes>::#integer`: the
// compiler picks the integer type whose size is that of the measured fieldless enum.
TokenStream tag_from_size_of(const TokenTree& measured, bool is_signed, TokenSlice crate_path) {
  TokenStream name{measured};
  TokenStream integer{TokenTree::ident(is_signed ? "Signed" : "Integer")};
  return quote(
      "<[::core::primitive::u8; ::core::mem::size_of::< #name >()] as "
      "#crate::derive::EnumTagIntegerBytes>::#integer",
      {{"name", name}, {"crate", crate_path}, {"integer", integer}});
}

// One negative value is enough: `A = -1, B, C = -5` is signed. If a discriminant could not be
// evaluated, its error is returned instead of an answer.
Result<bool> has_negative_discriminant(const EnumDiscriminants& discriminants) {
  bool negative = false;
  for (const VariantDiscriminant& d : discriminants.values)
    if (d.value < 0) negative = true;
  if (discriminants.error) return *discriminants.error;
  return negative;
}

}  // namespace

Result<EnumDiscriminant> get_enum_discriminant(const DeriveItem& item, TokenSlice crate_path) {
  MC_TRY(Representation repr, get_repr(item.attrs));
  return get_enum_discriminant(item, repr, crate_path);
}

Result<EnumDiscriminant> get_enum_discriminant(const DeriveItem& item, const Representation& repr,
                                               TokenSlice crate_path) {
  return get_enum_discriminant(item, repr, get_enum_discriminants(item.variants), crate_path);
}

Result<EnumDiscriminant> get_enum_discriminant(const DeriveItem& item, const Representation& repr,
                                               const EnumDiscriminants& discriminants,
                                               TokenSlice crate_path) {
  // The representation has been read before this check in the shortest overload, so a bad `repr`
  // on a struct is reported ahead of the wrong item kind.
  MC_TRY(const Vec<Variant>* variants, get_enum_variants(item));
  switch (repr.repr.kind) {
    case ReprKind::Integer:
    case ReprKind::CWithInteger:
      // The discriminants are not looked at here, so one that cannot be evaluated is no error for
      // an integer representation.
      return EnumDiscriminant{primitive_integer_type(repr.repr.integer), {}};
    case ReprKind::C:
      break;
    case ReprKind::Unspecified:
    case ReprKind::Transparent:
      return SpannedError::call_site(kNoTag);
  }
  MC_TRY(bool is_signed, has_negative_discriminant(discriminants));
  // Without fields the enum is nothing but its tag, so its own size is measured and no extra item
  // is needed.
  if (!enum_has_fields(*variants))
    return EnumDiscriminant{tag_from_size_of(item.name, is_signed, crate_path), {}};
  // With fields, the enum's size would include them, hence the fieldless copy.
  MC_TRY(TokenStream definition, generate_enum_discriminant(item, repr));
  // Must be built just as generate_enum_discriminant builds it, or the type would refer to an enum
  // that is not defined.
  TokenTree name = suffixed_ident(item.name, "Discriminant", item.name.span);
  return EnumDiscriminant{tag_from_size_of(name, is_signed, crate_path), std::move(definition)};
}

Result<TokenStream> generate_enum_discriminant(const DeriveItem& item, CopiedValues values) {
  MC_TRY(Representation repr, get_repr(item.attrs));
  return generate_enum_discriminant(item, repr, values);
}

Result<TokenStream> generate_enum_discriminant(const DeriveItem& item, const Representation& repr,
                                               CopiedValues values) {
  MC_TRY(const Vec<Variant>* variants, get_enum_variants(item));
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
  // Each variant as a unit variant: its `cfg` attributes, its name and its `= expr`, as written
  // or as the item's own variant's value.
  TokenStream value_type;
  // Kinds without a tag have already returned, so whatever is not C here carries a meaningful
  // integer.
  if (values == CopiedValues::OfTheItem)
    value_type = repr.repr.kind == ReprKind::C ? quote("::core::primitive::isize")
                                               : primitive_integer_type(repr.repr.integer);
  Vec<TokenStream> copies;
  copies.reserve(variants->size());
  for (const Variant& v : *variants) {
    TokenStream copy;
    // `cfg` has to come along: without it the copy would keep variants that are configured out of
    // the item.
    for (const Attribute& a : v.attrs)
      if (a.style == AttrStyle::Outer && a.is("cfg")) extend(copy, a.tokens);
    copy.push_back(v.name);
    // For a variant `V` of a `#[repr(u8)]` enum `E` this writes `V = E::V as
    // ::core::primitive::u8`, even where the source gives no value.
    if (values == CopiedValues::OfTheItem) {
      quote_into(copy, "= #name::#variant as #ty",
                 {{"name", item.name}, {"variant", v.name}, {"ty", value_type}});
    } else if (v.discriminant) {
      copy.push_back(TokenTree::punct('='));
      extend(copy, *v.discriminant);
    }
    copies.push_back(std::move(copy));
  }
  TokenStream name{suffixed_ident(item.name, "Discriminant", item.name.span)};
  // The comma follows each variant, the last included, and an enum without variants gives empty
  // braces.
  return quote("#repr_attr #[allow(dead_code)] enum #name { #( #variant , )* }",
               {{"repr_attr", repr_attr}, {"name", name}, {"variant", copies}});
}

}  // namespace memcraft
