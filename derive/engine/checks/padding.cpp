#include "checks/padding.h"

#include <utility>

#include "base/string_view.h"
#include "base/text.h"
#include "base/vec.h"
#include "checks/field_obligations.h"
#include "driver/crate_path.h"
#include "layout/repr.h"
#include "layout/shape.h"
#include "layout/tag_type.h"
#include "syntax/fresh_name.h"
#include "syntax/self_mentions.h"
#include "tokens/literal.h"
#include "tokens/quote.h"

namespace memcraft {
namespace {

Text padding_message(const char* for_trait) {
  Text message;
  message.reserve(64);  // one allocation
  message += "derive(";
  message += for_trait;
  message += ") was applied to a type with padding";
  return message;
}

// The comparison is handed to a const fn of the runtime rather than written as `assert!`: the
// macro's message formatting, expanded and checked once per derived item, was most of what the
// assertion cost a user's `cargo check`. Up to `kPartsPerCall` parts, one call names the item's
// type and every part's, which is cheaper to check than a `size_of` call per part; past that the
// parts' layouts go to the runtime in chunks of as many, a flat array however many fields there
// are (a chain of `+` nests once per term, and the compiler's stack gives out at a few
// thousand). Helpers, not `let`s in a block, so that no name of the user's (a constant `i` or
// `sum`) can turn a binding into a pattern.
constexpr std::size_t kPartsPerCall = 16;

// The runtime's helpers for each bound: the assertion of up to `kPartsPerCall` parts, and the
// layouts of a chunk of them.
struct Helpers {
  StringView assert_prefix;
  StringView parts_prefix;
};

Helpers helpers_for(PartsBound bound) {
  switch (bound) {
    case PartsBound::Pod:
      return {"pod_no_padding_", "pod_parts_"};
    case PartsBound::NoUninit:
      return {"no_uninit_no_padding_", "no_uninit_parts_"};
    case PartsBound::None:
      break;
  }
  return {"no_padding_", "parts_"};
}

// A field's name as the message shows it: an identifier without `r#`, or a tuple field's index.
Text field_name(const Fields& fields, std::size_t i) {
  const Field& f = fields.fields[i];
  return f.name ? Text(without_raw_prefix(f.name->text)) : decimal_text(i);
}

// What the runtime's message names the parts by: `a,b` for a struct's fields, `V:a,b` for a
// variant after its tag, `V;a,b` when the variant's fields start at the item's alignment (a
// `#[repr(C)]` enum's payload union).
Text part_names(const Fields& fields, const Variant* variant, bool payload_at_item_alignment) {
  Text names;
  if (variant) {
    names += without_raw_prefix(variant->name.text);
    names += payload_at_item_alignment ? ";" : ":";
  }
  for (std::size_t i = 0; i < fields.fields.size(); ++i) {
    if (i) names += ",";
    names += field_name(fields, i);
  }
  return names;
}

// The assertions below are expressions of type `()`: one constant holds them all.
TokenStream as_constant(TokenSlice assertion) {
  return quote("const _: () = #assertion;", {{"assertion", assertion}});
}

TokenStream runtime_assertion(const DeriveItem& item, const Vec<TokenSlice>& parts,
                              const Text& message, const Text& names, TokenSlice crate_path,
                              PartsBound bound) {
  const Helpers helpers = helpers_for(bound);
  TokenTree names_literal = string_token(names);
  if (!parts.empty() && parts.size() <= kPartsPerCall) {
    if (bound != PartsBound::None) {
      return quote("#crate::derive::#assert::< #name, #( #part ),* >(#names)",
                   {{"crate", crate_path},
                    {"assert", numbered_helper(helpers.assert_prefix, parts.size())},
                    {"name", item.name},
                    {"part", parts},
                    {"names", names_literal}});
    }
    return quote("#crate::derive::#assert::< #name, #( #part ),* >(#message, #names)",
                 {{"crate", crate_path},
                  {"assert", numbered_helper(helpers.assert_prefix, parts.size())},
                  {"name", item.name},
                  {"part", parts},
                  {"message", string_token(message)},
                  {"names", names_literal}});
  }
  Vec<TokenStream> chunks;
  chunks.reserve((parts.size() + kPartsPerCall - 1) / kPartsPerCall);
  for (std::size_t at = 0; at < parts.size(); at += kPartsPerCall) {
    const std::size_t n = parts.size() - at < kPartsPerCall ? parts.size() - at : kPartsPerCall;
    Vec<TokenSlice> chunk(parts.begin() + at, parts.begin() + at + n);
    chunks.push_back(quote("&#crate::derive::#layouts::< #( #part ),* >()",
                           {{"crate", crate_path},
                            {"layouts", numbered_helper(helpers.parts_prefix, n)},
                            {"part", chunk}}));
  }
  return quote("#crate::derive::check_parts::< #name >(#message, #names, &[ #( #chunk ),* ])",
               {{"crate", crate_path},
                {"name", item.name},
                {"message", string_token(message)},
                {"names", names_literal},
                {"chunk", chunks}});
}

// `const fn assert_impl<T: #crate::Trait>() {}` and a call for each part, for a crate path of the
// user's; nothing without a bound.
TokenStream local_bounds(const Vec<TokenSlice>& parts, TokenSlice crate_path, PartsBound bound) {
  if (bound == PartsBound::None || parts.empty()) return {};
  TokenStream trait_path =
      crate_item_path(crate_path, bound == PartsBound::Pod ? "Pod" : "NoUninit");
  TokenStream out = local_assert_impl(trait_path);
  quote_into(out, "#( assert_impl::< #part >(); )*", {{"part", parts}});
  return out;
}

// A struct's gaps found field by field: each field must end where the next one starts, the last
// where the struct does. Names only `::core`.
TokenStream local_struct_assertion(const DeriveItem& item, const Fields& fields,
                                   const Vec<TokenSlice>& parts, const Text& message,
                                   TokenSlice crate_path, PartsBound bound) {
  TokenStream body = local_bounds(parts, crate_path, bound);
  const std::size_t n = fields.fields.size();
  Vec<TokenStream> accessors;
  accessors.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Field& f = fields.fields[i];
    accessors.push_back(f.name ? TokenStream{*f.name} : TokenStream{integer_token(i128(i))});
  }
  if (n == 0) {
    quote_into(body, "::core::assert!(::core::mem::size_of::< #name >() == 0, #message);",
               {{"name", item.name}, {"message", string_token(message + ": at the end")}});
  }
  for (std::size_t i = 0; i < n; ++i) {
    const bool last = i + 1 == n;
    Text text = message + (last ? ": at the end, after field `" : ": after field `") +
                field_name(fields, i) + "`";
    TokenStream end =
        quote("::core::mem::offset_of!(#name, #field) + ::core::mem::size_of::< #ty >()",
              {{"name", item.name}, {"field", accessors[i]}, {"ty", parts[i]}});
    if (last) {
      quote_into(body, "::core::assert!(::core::mem::size_of::< #name >() == #end, #message);",
                 {{"name", item.name}, {"end", end}, {"message", string_token(text)}});
    } else {
      quote_into(body, "::core::assert!(::core::mem::offset_of!(#name, #next) == #end, #message);",
                 {{"name", item.name},
                  {"next", accessors[i + 1]},
                  {"end", end},
                  {"message", string_token(text)}});
    }
  }
  return quote("{ #body }", {{"body", body}});
}

// A variant compared with the sum of its parts' sizes (the compiler has no offsets of a variant's
// fields to give). Names only `::core`.
TokenStream local_variant_assertion(const DeriveItem& item, const Variant& variant,
                                    const Vec<TokenSlice>& parts, const Text& message,
                                    TokenSlice crate_path, PartsBound bound) {
  TokenStream body = local_bounds(parts, crate_path, bound);
  Text text = message + ": in variant `" + without_raw_prefix(variant.name.text) + "`";
  quote_into(
      body,
      "const fn __memcraft_sum(__sizes: &[::core::primitive::usize]) -> ::core::primitive::usize "
      "{ if let [__first, __rest @ ..] = __sizes { *__first + __memcraft_sum(__rest) } else { 0 } "
      "} "
      "::core::assert!(::core::mem::size_of::< #name >() == "
      "__memcraft_sum(&[ #( ::core::mem::size_of::< #part >() ),* ]), #message);",
      {{"name", item.name}, {"part", parts}, {"message", string_token(text)}});
  return quote("{ #body }", {{"body", body}});
}

TokenStream discriminant_part(const DeriveItem& item) {
  return {suffixed_ident(item.name, "Discriminant", item.name.span)};
}

constexpr const char* kTagSizeConst = "__MEMCRAFT_TAG_SIZE";

// A variant's first part, its tag, named so that none of the field types beside it can mean
// the same name: with an integer representation the integer itself, and with `#[repr(C)]` an
// array as large as the discriminant enum, whose size the item gets as an associated constant
// from a block of its own (`definitions`). With `#[repr(C)]` (and `#[repr(C, Int)]`) the fields
// follow in a union, at the enum's alignment.
struct VariantTag {
  TokenStream part;
  TokenStream definitions;
  bool payload_at_item_alignment = false;
};

Result<VariantTag> variant_tag(const DeriveItem& item, const Representation& repr) {
  if (repr.repr.kind == ReprKind::Integer)
    return VariantTag{primitive_integer_type(repr.repr.integer), {}, false};
  if (repr.repr.kind == ReprKind::CWithInteger)
    return VariantTag{primitive_integer_type(repr.repr.integer), {}, true};
  MC_TRY(TokenStream discriminant_enum, generate_enum_discriminant(item, repr));
  TokenTree size = TokenTree::ident(kTagSizeConst);
  TokenStream part =
      quote("[::core::primitive::u8; #name::#size]", {{"name", item.name}, {"size", size}});
  TokenStream definitions = quote(
      "const _: () = { #discriminant_enum impl #name { #[doc(hidden)] const #size: "
      "::core::primitive::usize = ::core::mem::size_of::<#discriminant>(); } };",
      {{"discriminant_enum", discriminant_enum},
       {"name", item.name},
       {"size", size},
       {"discriminant", discriminant_part(item)}});
  return VariantTag{std::move(part), std::move(definitions), true};
}

// The assertion that `tag` (none for a struct) and the fields add up to the item's size, as an
// expression.
Result<TokenStream> assert_fields_fill_item(const DeriveItem& item, const Variant* variant,
                                            const VariantTag* tag, const char* for_trait,
                                            TokenSlice crate_path, PartsBound bound) {
  MC_TRY(const Fields* fields, get_fields(item, variant));
  // The item has no generic parameters (the callers refuse those), so `Self` is its bare name.
  Vec<TokenSlice> parts;
  parts.reserve(fields->fields.size() + 1);
  if (tag) parts.push_back(tag->part);
  for (const Field& f : fields->fields) parts.push_back(replace_self_if_any(f.ty, item));
  const Variant* named_variant = item.kind == ItemKind::Enum ? variant : nullptr;
  const Text message = padding_message(for_trait);
  if (!is_default_crate_path(crate_path)) {
    if (named_variant)
      return local_variant_assertion(item, *named_variant, parts, message, crate_path, bound);
    Vec<TokenSlice> field_types(parts.begin(), parts.end());
    return local_struct_assertion(item, *fields, field_types, message, crate_path, bound);
  }
  const Text names =
      part_names(*fields, named_variant, tag ? tag->payload_at_item_alignment : false);
  return runtime_assertion(item, parts, message, names, crate_path, bound);
}

}  // namespace

Result<TokenStream> generate_assert_no_padding(const DeriveItem& item, const Variant* variant,
                                               const char* for_trait, TokenSlice crate_path,
                                               PartsBound bound) {
  if (item.kind != ItemKind::Enum || !variant) {
    MC_TRY(TokenStream assertion,
           assert_fields_fill_item(item, variant, nullptr, for_trait, crate_path, bound));
    return as_constant(assertion);
  }
  MC_TRY(Representation repr, get_repr(item.attrs));
  MC_TRY(VariantTag tag, variant_tag(item, repr));
  MC_TRY(TokenStream assertion,
         assert_fields_fill_item(item, variant, &tag, for_trait, crate_path, bound));
  return as_constant(assertion);
}

Result<TokenStream> generate_assert_variants_no_padding(const DeriveItem& item,
                                                        const Representation& repr,
                                                        const char* for_trait,
                                                        TokenSlice crate_path, PartsBound bound) {
  MC_TRY(VariantTag tag, variant_tag(item, repr));
  TokenStream out = std::move(tag.definitions);
  if (item.variants.empty()) return out;
  // One constant for every variant's assertion.
  TokenStream assertions;
  for (const Variant& v : item.variants) {
    MC_TRY(TokenStream assertion,
           assert_fields_fill_item(item, &v, &tag, for_trait, crate_path, bound));
    extend(assertions, std::move(assertion));
    quote_into(assertions, ";");
  }
  quote_into(out, "const _: () = { #assertions };", {{"assertions", assertions}});
  return out;
}

TokenStream generate_assert_enum_is_its_tag(const DeriveItem& item, const char* for_trait,
                                            TokenSlice crate_path) {
  TokenStream part = discriminant_part(item);
  const Text message = padding_message(for_trait);
  if (!is_default_crate_path(crate_path)) {
    return quote(
        "const _: () = ::core::assert!(::core::mem::size_of::< #name >() == "
        "::core::mem::size_of::< #tag >(), #message);",
        {{"name", item.name},
         {"tag", part},
         {"message", string_token(message + ": at the end, after the tag")}});
  }
  return as_constant(runtime_assertion(item, {frozen(std::move(part))}, message, ":", crate_path,
                                       PartsBound::None));
}

}  // namespace memcraft
