/*
 * Derives `CheckedBitPattern` by pairing the item with a bits type and a test that says whether
 * given bits form a valid value. `check_attributes` admits the representations the derive can work
 * with, `asserts` refuses generic items and adds field checks where the validity test does not
 * make them, and `trait_impl` builds the impl. Structs are generated here, with the bits type
 * placed in `ImplParts::items` and the trait's members in `ImplParts::body`. Enums are handed to
 * one of two generators, depending on whether their variants have fields.
 */
#include "traits/checked_bit_pattern.h"

#include <utility>

#include "base/derives.h"
#include "base/text.h"
#include "checks/field_obligations.h"
#include "driver/crate_path.h"
#include "layout/repr.h"
#include "layout/shape.h"
#include "layout/tag_type.h"
#include "syntax/fresh_name.h"
#include "syntax/self_mentions.h"
#include "tokens/literal.h"
#include "tokens/quote.h"
#include "traits/checked_enum_with_fields.h"
#include "traits/checked_enum_without_fields.h"

namespace memcraft {

// `fields` is spliced into an array, so each entry must be a name and value pair with its own
// trailing comma, such as `(::core::stringify!(a), &{ self.a }),`. The `cfg` is evaluated where
// the derive is used, and the `allow` keeps a compiler that does not list `spirv` as an
// architecture from warning about it there.
TokenStream bits_debug_impl(TokenSlice name, TokenSlice fields, bool non_exhaustive,
                            TokenSlice crate_path) {
  return quote(
      "#[allow(unexpected_cfgs)] const _: () = { #[cfg(not(target_arch = \"spirv\"))] "
      "impl ::core::fmt::Debug for #name { "
      "fn fmt(&self, f: &mut ::core::fmt::Formatter<'_>) -> ::core::fmt::Result { "
      "#crate::derive::debug_fields(f, ::core::stringify!(#name), &[ #fields ], #non_exhaustive) } "
      "} };",
      {{"name", name},
       {"crate", crate_path},
       {"fields", fields},
       {"non_exhaustive", TokenTree::ident(non_exhaustive ? "true" : "false")}});
}

// These impls are unsafe and carry no bounds, so the compiler does not check the fields behind
// them. The caller must pass a type without generics whose fields all accept any bytes, zeroes
// included.
TokenStream bits_impls(TokenSlice bits_name, TokenSlice crate_path) {
  return quote(
      "unsafe impl #crate::Zeroable for #bits_name {} "
      "unsafe impl #crate::AnyBitPattern for #bits_name {}",
      {{"crate", crate_path}, {"bits_name", bits_name}});
}

// Emits two compile-time checks. Calling the bounded function accepts `tag_type` only if it is one
// of the twelve primitive integers, and the size comparison then requires it to be as large as
// `measured`. Either failure stops the user's build.
TokenStream assert_tag_is_an_integer(TokenSlice tag_type, TokenSlice measured) {
  // Both types are quoted inside the block that declares the trait and the function, where a path
  // starting with either name could find the local item instead. A path that mentions `Integer`
  // therefore makes the trait take another name.
  Vec<StringView> taken;
  add_identifiers(taken, tag_type);
  add_identifiers(taken, measured);
  TokenStream integer{TokenTree::ident(fresh_name("Integer", taken))};
  TokenStream assert{TokenTree::ident(fresh_name("assert_integer", taken))};
  return quote(
      "const _: () = { trait #integer {} "
      "impl #integer for ::core::primitive::u8 {} impl #integer for ::core::primitive::u16 {} "
      "impl #integer for ::core::primitive::u32 {} impl #integer for ::core::primitive::u64 {} "
      "impl #integer for ::core::primitive::u128 {} impl #integer for ::core::primitive::usize {} "
      "impl #integer for ::core::primitive::i8 {} impl #integer for ::core::primitive::i16 {} "
      "impl #integer for ::core::primitive::i32 {} impl #integer for ::core::primitive::i64 {} "
      "impl #integer for ::core::primitive::i128 {} impl #integer for ::core::primitive::isize {} "
      "const fn #assert<T: #integer>() {} #assert::< #tag_type >(); "
      "::core::assert!(::core::mem::size_of::< #tag_type >() == ::core::mem::size_of::< #measured "
      ">(), \"the crate path's derive::EnumTagIntegerBytes gives a tag type of another size than "
      "the enum's tag\"); };",
      {{"integer", integer}, {"assert", assert}, {"tag_type", tag_type}, {"measured", measured}});
}

TokenTree generated_doc() {
  return string_token(" `memcraft`-generated type for internal purposes only.");
}

Result<TokenStream> CheckedBitPattern::ident(const DeriveItem& /*item*/, TokenSlice crate_path) {
  return crate_item_path(crate_path, runtime_trait(MEMCRAFT_CHECKED_BIT_PATTERN));
}

Status CheckedBitPattern::check_attributes(const DeriveItem& body, const ItemFacts& facts) {
  // A representation that could not be read returns its own error first, even for a union, which
  // would be refused below anyway.
  MC_TRY(Representation repr, facts.repr);
  const ReprKind kind = repr.repr.kind;
  switch (body.kind) {
    case ItemKind::Struct:
      if (kind == ReprKind::C || kind == ReprKind::Transparent) return ok_status();
      return SpannedError::call_site(
          "CheckedBitPattern derive requires the struct to be #[repr(C)] or #[repr(transparent)]");
    case ItemKind::Enum:
      // Enums with fields are tested by exclusion and those without by a list of accepted kinds. A
      // new `ReprKind` would thus pass here until excluded, but be refused below until listed.
      if (enum_has_fields(body.variants)) {
        if (kind != ReprKind::Unspecified) return ok_status();
        return SpannedError::call_site(
            "CheckedBitPattern requires an explicit repr annotation because `repr(Rust)` doesn't "
            "have a specified type layout");
      }
      if (kind == ReprKind::C || kind == ReprKind::Integer) return ok_status();
      return SpannedError::call_site(
          "CheckedBitPattern requires the enum to be #[repr(C)] or #[repr(Int)]");
    case ItemKind::Union:
      break;
  }
  return SpannedError::call_site("CheckedBitPattern can only be derived on enums and structs");
}

Result<TokenStream> CheckedBitPattern::asserts(const DeriveItem& item, const ItemFacts& facts,
                                               TokenSlice trait_path) {
  const TokenSlice crate_path = facts.crate_path;
  // The bits type is a plain struct named after the item; it cannot carry the item's generics.
  if (!item.generics.params.empty()) {
    return SpannedError::call_site(
        "CheckedBitPattern cannot be derived for structs containing generic parameters");
  }
  if (item.kind != ItemKind::Struct) return TokenStream{};  // variants assert through their structs
  // Under the runtime's own path the validity test's calls are the field checks.
  if (is_default_crate_path(crate_path)) return TokenStream{};
  // Reached only by a struct under a crate path of the user's, for example `#[memcraft(crate =
  // "path")]`.
  return generate_field_obligations(item, get_field_types(item.fields),
                                    FieldTrait::CheckedBitPattern, trait_path, crate_path);
}

Result<ImplParts> CheckedBitPattern::trait_impl(const DeriveItem& item, const ItemFacts& facts) {
  const TokenSlice crate_path = facts.crate_path;
  MC_TRY(const Representation repr, facts.repr);
  switch (item.kind) {
    case ItemKind::Struct: {
      // The bits type is a struct of its own, where `Self` would mean that struct.
      Fields fields = item.fields;
      // The types are rewritten in a copy, so `item` keeps them as the user wrote them. For
      // `struct S { a: [u8; Self::N] }` the length has to go on meaning the constant of `S`, not
      // one of `SBits`.
      for (Field& f : fields.fields) f.ty = replace_self_if_any(f.ty, item);
      return generate_checked_bit_pattern_struct(item.name, fields, repr, crate_path);
    }
    case ItemKind::Enum:
      return generate_checked_bit_pattern_enum(item, item.variants, repr, facts.discriminants,
                                               crate_path);
    case ItemKind::Union:
      break;
  }
  return SpannedError::call_site("CheckedBitPattern can only be derived on enums and structs");
}

namespace {

// The group in `#( )*` is repeated once per field, taking names and types in step, so both lists
// must have the same length and order. `#repr` repeats the item's own representation, which keeps
// the fields of the bits type laid out like the item's: a packed item gets a packed bits type.
const char kBitsOfFieldBits[] =
    "#[doc = #doc] #repr #[derive(::core::clone::Clone, ::core::marker::Copy)] "
    "#[allow(missing_docs)] "
    "pub struct #bits_name { #( #field_name: #crate::derive::FieldBits<#field_ty>, )* }"
    "#bits_impls #debug_impl";
const char kBitsOfFieldsBits[] =
    "#[doc = #doc] #repr #[derive(::core::clone::Clone, ::core::marker::Copy)] "
    "#[allow(missing_docs)] "
    "pub struct #bits_name { #( #field_name: <#field_ty as #crate::CheckedBitPattern>::Bits, )* }"
    "#bits_impls #debug_impl";
// Fields are tested in declaration order and the first invalid one ends the test. With no fields
// only `true` is left and `bits` goes unread, which `allow(unused)` keeps quiet.
const char kValidFieldBits[] =
    "type Bits = #bits_name; "
    "#[inline] #[allow(clippy::double_comparisons, unused)] "
    "fn is_valid_bit_pattern(bits: &#bits_name) -> ::core::primitive::bool { "
    "#( if !#crate::derive::is_valid_field::<#field_ty>(&{ bits.#field_name }) "
    "{ return false; } )* "
    "true }";
const char kValidFieldsBits[] =
    "type Bits = #bits_name; "
    "#[inline] #[allow(clippy::double_comparisons, unused)] "
    "fn is_valid_bit_pattern(bits: &#bits_name) -> ::core::primitive::bool { "
    "#( if !<#field_ty as #crate::CheckedBitPattern>::is_valid_bit_pattern(&{ "
    "bits.#field_name }) "
    "{ return false; } )* "
    "true }";

}  // namespace

Result<ImplParts> generate_checked_bit_pattern_struct(const TokenTree& name, const Fields& fields,
                                                      const Representation& repr,
                                                      TokenSlice crate_path) {
  // `S` gives `SBits`, carrying the span of the item's name.
  TokenStream bits_name{suffixed_ident(name, "Bits", name.span)};
  TokenStream repr_attr = repr.print();

  // The bits type always has named fields; tuple fields are named by their position.
  Vec<TokenStream> field_names;
  Vec<TokenSlice> field_types;
  field_names.reserve(fields.fields.size());
  field_types.reserve(fields.fields.size());
  for (std::size_t i = 0; i < fields.fields.size(); ++i) {
    const Field& field = fields.fields[i];
    // `struct S(u8, bool)` gets `field0` and `field1`, counted from zero. The validity test and
    // the `Debug` entries read the fields by these same names.
    field_names.push_back(
        field.name ? TokenStream{*field.name}
                   : TokenStream{TokenTree::ident("field" + decimal_text(i), name.span)});
    field_types.push_back(field.ty);
  }

  TokenTree doc = generated_doc();
  // Each `&{ self.x }` copies the field out, which works because the bits type derives `Copy` and
  // so all its fields are `Copy`.
  TokenStream debug_fields =
      quote("#( (::core::stringify!(#field_name), &{ self.#field_name }), )*",
            {{"field_name", field_names}});
  // Under the runtime's own path each field of the bits type is the runtime's `FieldBits` of the
  // field's type, which asks nothing of it, and the validity test's bounded call of
  // `is_valid_field` is the one place that needs the field's type to be `CheckedBitPattern` (the
  // one error when it is not). Under a crate path of the user's only the trait is named: the
  // fields are its `Bits`. Fields are read through copies (`&{ x.f }`): the item may be packed.
  const bool runtime_path = is_default_crate_path(crate_path);
  // `items` holds whole items that stand outside the impl, while `body` starts with `type Bits`
  // and is valid only inside it.
  ImplParts parts;
  quote_into(parts.items, runtime_path ? kBitsOfFieldBits : kBitsOfFieldsBits,
             {{"doc", doc},
              {"repr", repr_attr},
              {"crate", crate_path},
              {"bits_name", bits_name},
              {"field_name", field_names},
              {"field_ty", field_types},
              {"bits_impls", bits_impls(bits_name, crate_path)},
              {"debug_impl", bits_debug_impl(bits_name, debug_fields, false, crate_path)}});
  // This choice must follow the one made for the struct above: `is_valid_field` goes with fields
  // of type `FieldBits`, and the trait's own method with fields of type `Bits`.
  quote_into(parts.body, runtime_path ? kValidFieldBits : kValidFieldsBits,
             {{"bits_name", bits_name},
              {"crate", crate_path},
              {"field_name", field_names},
              {"field_ty", field_types}});
  return parts;
}

Result<ImplParts> generate_checked_bit_pattern_enum(const DeriveItem& item,
                                                    const Vec<Variant>& variants,
                                                    const Representation& repr,
                                                    const EnumDiscriminants& discriminants,
                                                    TokenSlice crate_path) {
  // `check_attributes` splits enums with the same test, so each generator receives enums that were
  // held to the matching representation rule.
  if (enum_has_fields(variants))
    return generate_checked_bit_pattern_enum_with_fields(item, variants, repr, discriminants,
                                                         crate_path);
  return generate_checked_bit_pattern_enum_without_fields(item, variants, repr, discriminants,
                                                          crate_path);
}

}  // namespace memcraft
