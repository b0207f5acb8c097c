#include "traits/checked_enum_with_fields.h"

#include <utility>

#include "base/text.h"
#include "checks/field_obligations.h"
#include "driver/crate_path.h"
#include "layout/discriminant.h"
#include "layout/repr.h"
#include "layout/tag_type.h"
#include "syntax/fresh_name.h"
#include "syntax/self_mentions.h"
#include "tokens/literal.h"
#include "tokens/quote.h"
#include "traits/checked_bit_pattern.h"

namespace memcraft {
namespace {

// A variant's span: its first token.
SpanId variant_span(const Variant& v) {
  return v.tokens.empty() ? v.name.span : v.tokens.front().first_span();
}

// `#name Variant #variant`, spanned at the variant. A raw variant name loses its `r#` inside
// the longer identifier (which is then no keyword).
TokenTree variant_struct_name(const TokenTree& name, const Variant& v) {
  return suffixed_ident(name, Text("Variant") + without_raw_prefix(v.name.text), variant_span(v));
}

// A variant's field types, for a generated struct of their own, where `Self` would mean that
// struct: the enum's name stands for it (the enum has no generic parameters).
Vec<TokenStream> field_types(const DeriveItem& item, const Variant& v) {
  Vec<TokenStream> types;
  types.reserve(v.fields.fields.size());
  for (const Field& f : v.fields.fields) types.push_back(replace_self(f.ty, item));
  return types;
}

// The union's field for the bare tag, named so that no variant's field is called the same.
TokenStream tag_field_name(const Vec<Variant>& variants) {
  Vec<StringView> taken;
  taken.reserve(variants.size());
  for (const Variant& v : variants) taken.push_back(v.name.text);
  return {TokenTree::ident(fresh_name("__tag", taken))};
}

// The item's layout modifiers on a C struct or union standing for the whole enum.
TokenStream layout_repr(const Representation& repr) {
  Representation layout = repr;
  layout.repr = Repr::c();
  return layout.print();
}

// One match arm per variant, all built before anything is emitted: the first discriminant that
// cannot be evaluated fails the whole derive. `payload` is where the variants' bits live. The
// arms are one flat list, and they bind no name (a user's constant of that name would turn a
// binding into a pattern).
Result<Vec<TokenStream>> match_arms(const DeriveItem& item, const EnumDiscriminants& discriminants,
                                    TokenSlice payload, TokenSlice crate_path) {
  if (discriminants.error) return *discriminants.error;
  Vec<TokenStream> arms;
  arms.reserve(discriminants.values.size());
  for (const VariantDiscriminant& d : discriminants.values) {
    const Variant& v = *d.variant;
    arms.push_back(
        quote("#discriminant_lit => <#variant_struct_name as "
              "#crate::CheckedBitPattern>::is_valid_bit_pattern("
              "unsafe { &#payload.#variant_name }),",
              {{"discriminant_lit", integer_token(d.value, variant_span(v))},
               {"payload", payload},
               {"variant_name", v.name},
               {"variant_struct_name", variant_struct_name(item.name, v)},
               {"crate", crate_path}}));
  }
  return arms;
}

// The union fields `#variant_name: #variant_bits_name`.
void variant_union_fields(const DeriveItem& item, const Vec<Variant>& variants,
                          Vec<TokenStream>& names, Vec<TokenStream>& bits_names) {
  for (const Variant& v : variants) {
    names.push_back(TokenStream{v.name});
    Text bits_name(variant_struct_name(item.name, v).text);
    bits_names.push_back(TokenStream{TokenTree::ident(bits_name + "Bits", item.first_span)});
  }
}

Result<ImplParts> transparent_layout(const DeriveItem& item, const Vec<Variant>& variants,
                                     TokenSlice crate_path) {
  if (variants.size() != 1)
    return SpannedError::call_site("enums with more than one variant cannot be transparent");
  TokenStream bits_name{suffixed_ident(item.name, "Bits", item.first_span)};
  ImplParts parts;
  // A C struct of the only variant's fields has the enum's layout; its own derive makes the
  // bits type, which the enum borrows.
  parts.items = quote(
      "#[doc = #doc] #[derive(::core::clone::Clone, ::core::marker::Copy, "
      "#crate::CheckedBitPattern)] "
      "#[repr(C)] #vis struct #bits_name ( #( #field_ty ),* );",
      {{"doc", generated_doc()},
       {"crate", crate_path},
       {"vis", item.vis},
       {"bits_name", bits_name},
       {"field_ty", field_types(item, variants.front())}});
  parts.body = quote(
      "type Bits = <#bits_name as #crate::CheckedBitPattern>::Bits; "
      "#[inline] #[allow(clippy::double_comparisons)] "
      "fn is_valid_bit_pattern(bits: &<Self as #crate::CheckedBitPattern>::Bits) -> "
      "::core::primitive::bool { "
      "<#bits_name as #crate::CheckedBitPattern>::is_valid_bit_pattern(bits) }",
      {{"bits_name", bits_name}, {"crate", crate_path}});
  return parts;
}

// A union of per-variant structs that each begin with the tag: a `#[repr(Int)]` enum.
Result<ImplParts> integer_layout(const DeriveItem& item, const Vec<Variant>& variants,
                                 const Representation& repr, const EnumDiscriminants& discriminants,
                                 TokenSlice crate_path) {
  MC_TRY(Vec<TokenStream> arms, match_arms(item, discriminants, quote("bits"), crate_path));
  TokenStream bits_name{suffixed_ident(item.name, "Bits", item.first_span)};
  TokenStream int_type = primitive_integer_type(repr.repr.integer);
  TokenStream tag = tag_field_name(variants);
  Vec<TokenStream> variant_names, variant_bits_names;
  variant_union_fields(item, variants, variant_names, variant_bits_names);

  ImplParts parts;
  quote_into(
      parts.items,
      "#[doc = #doc] #[derive(::core::clone::Clone, ::core::marker::Copy)] "
      "#layout_repr #[allow(non_snake_case)] "
      "#vis union #bits_name { #tag: #int, #( #variant_name: #variant_bits_name, )* } "
      "#bits_impls #debug_impl",
      {{"doc", generated_doc()},
       {"crate", crate_path},
       {"layout_repr", layout_repr(repr)},
       {"vis", item.vis},
       {"bits_name", bits_name},
       {"tag", tag},
       {"int", int_type},
       {"variant_name", variant_names},
       {"variant_bits_name", variant_bits_names},
       {"bits_impls", bits_impls(bits_name, crate_path)},
       {"debug_impl",
        bits_debug_impl(bits_name, quote("(\"tag\", unsafe { &self.#tag }),", {{"tag", tag}}), true,
                        crate_path)}});
  // The variant structs (and the C layout's variants union) take the enum's visibility but no
  // doc, so a public enum in a crate that denies `missing_docs` still compiles.
  for (const Variant& v : variants) {
    quote_into(parts.items,
               "#[derive(::core::clone::Clone, ::core::marker::Copy, #crate::CheckedBitPattern)] "
               "#[repr(C)] #[allow(missing_docs)] #vis struct #variant_struct_name ( #int, #( "
               "#field_ty ),* );",
               {{"crate", crate_path},
                {"vis", item.vis},
                {"variant_struct_name", variant_struct_name(item.name, v)},
                {"int", int_type},
                {"field_ty", field_types(item, v)}});
  }
  parts.body = quote(
      "type Bits = #bits_name; "
      "#[inline] #[allow(clippy::double_comparisons)] "
      "fn is_valid_bit_pattern(bits: &#bits_name) -> ::core::primitive::bool { "
      "match unsafe { bits.#tag } { #( #arm )* _ => false, } }",
      {{"bits_name", bits_name}, {"tag", tag}, {"arm", arms}});
  return parts;
}

// A struct of the tag and a union of per-variant structs: a `#[repr(C)]` or `#[repr(C, Int)]` enum.
Result<ImplParts> c_layout(const DeriveItem& item, const Vec<Variant>& variants,
                           const Representation& repr, const EnumDiscriminants& discriminants,
                           TokenSlice crate_path) {
  MC_TRY(EnumDiscriminant tag, get_enum_discriminant(item, repr, discriminants, crate_path));
  MC_TRY(Vec<TokenStream> arms, match_arms(item, discriminants, quote("bits.payload"), crate_path));
  TokenStream bits_name{suffixed_ident(item.name, "Bits", item.first_span)};
  TokenStream variants_name{suffixed_ident(item.name, "Variants", item.first_span)};
  Vec<TokenStream> variant_names, variant_bits_names;
  variant_union_fields(item, variants, variant_names, variant_bits_names);

  ImplParts parts;
  parts.items = std::move(tag.extra_definitions);
  if (repr.repr.kind == ReprKind::C && !is_default_crate_path(crate_path)) {
    TokenStream measured{suffixed_ident(item.name, "Discriminant", item.name.span)};
    extend(parts.items, assert_tag_is_an_integer(tag.type, measured));
  }
  quote_into(
      parts.items,
      "#[doc = #doc] #[derive(::core::clone::Clone, ::core::marker::Copy)] "
      "#layout_repr #vis struct #bits_name { tag: #tag_type, payload: #variants_name, } "
      "#bits_impls #bits_debug_impl "
      "#[derive(::core::clone::Clone, ::core::marker::Copy)] #[repr(C)] "
      "#[allow(non_snake_case)] #[allow(missing_docs)] #vis union #variants_name { #( "
      "#variant_name: #variant_bits_name, )* } "
      "#variants_impls #variants_debug_impl",
      {{"doc", generated_doc()},
       {"crate", crate_path},
       {"layout_repr", layout_repr(repr)},
       {"vis", item.vis},
       {"bits_name", bits_name},
       {"tag_type", tag.type},
       {"variants_name", variants_name},
       {"variant_name", variant_names},
       {"variant_bits_name", variant_bits_names},
       {"bits_impls", bits_impls(bits_name, crate_path)},
       {"variants_impls", bits_impls(variants_name, crate_path)},
       {"bits_debug_impl",
        bits_debug_impl(bits_name, quote("(\"tag\", &self.tag), (\"payload\", &self.payload),"),
                        false, crate_path)},
       {"variants_debug_impl", bits_debug_impl(variants_name, {}, true, crate_path)}});
  for (const Variant& v : variants) {
    quote_into(
        parts.items,
        "#[derive(::core::clone::Clone, ::core::marker::Copy, #crate::CheckedBitPattern)] "
        "#[repr(C)] #[allow(missing_docs)] #vis struct #variant_struct_name ( #( #field_ty ),* );",
        {{"crate", crate_path},
         {"vis", item.vis},
         {"variant_struct_name", variant_struct_name(item.name, v)},
         {"field_ty", field_types(item, v)}});
  }
  parts.body = quote(
      "type Bits = #bits_name; "
      "#[inline] #[allow(clippy::double_comparisons)] "
      "fn is_valid_bit_pattern(bits: &#bits_name) -> ::core::primitive::bool { "
      "match bits.tag { #( #arm )* _ => false, } }",
      {{"bits_name", bits_name}, {"arm", arms}});
  return parts;
}

}  // namespace

Result<ImplParts> generate_checked_bit_pattern_enum_with_fields(
    const DeriveItem& item, const Vec<Variant>& variants, const Representation& repr,
    const EnumDiscriminants& discriminants, TokenSlice crate_path) {
  // The variant structs re-declare the field types, and `Self` is replaced only where the input
  // says it: a macro's expansion could say it where the tokens do not.
  for (const Variant& v : variants)
    for (const Field& f : v.fields.fields)
      if (const TokenTree* bang = macro_in(f.ty))
        return SpannedError::at(bang->span, kMacroInGeneratedType);
  switch (repr.repr.kind) {
    case ReprKind::Transparent:
      return transparent_layout(item, variants, crate_path);
    case ReprKind::Integer:
      return integer_layout(item, variants, repr, discriminants, crate_path);
    case ReprKind::C:
    case ReprKind::CWithInteger:
      return c_layout(item, variants, repr, discriminants, crate_path);
    case ReprKind::Unspecified:
      break;
  }
  return SpannedError::call_site(
      "CheckedBitPattern requires an explicit repr annotation because `repr(Rust)` doesn't have a "
      "specified type layout");
}

}  // namespace memcraft
