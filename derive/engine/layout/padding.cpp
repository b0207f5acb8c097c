#include "layout/padding.h"

#include <cstring>
#include <utility>

#include "base/string_view.h"
#include "base/text.h"
#include "base/vec.h"
#include "layout/discriminant_helpers.h"
#include "layout/repr.h"
#include "layout/shape.h"
#include "syntax/fresh_name.h"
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
// assertion cost a user's `cargo check`. Up to `kSizesPerCall` parts, one call names the item's
// type and every part's (`__assert_no_padding_N::<Item, Part1, ..., PartN>`), which is cheaper to
// check than a `size_of` call per part; past that the parts go in chunks of as many to
// `__size_sum_N`, whose results are a flat array summed by a loop in the runtime, so the
// expression's depth never grows with the fields (one chain of `+` nests once per term, and the
// compiler's stack overflows at a few thousand). Helpers, not `let`s in a block, so that no name
// of the user's (a constant `i` or `sum`) can turn a binding into a pattern.
constexpr std::size_t kSizesPerCall = 16;
static_assert(kSizesPerCall < 100, "numbered_helper writes at most two digits");

// `prefix` and the number `n` (at most `kSizesPerCall`) as one identifier.
TokenTree numbered_helper(StringView prefix, std::size_t n) {
  char name[32];
  std::size_t size = prefix.size();
  std::memcpy(name, prefix.data(), size);
  if (n >= 10) name[size++] = static_cast<char>('0' + n / 10);
  name[size++] = static_cast<char>('0' + n % 10);
  return TokenTree::ident(StringView(name, size));
}

// The runtime's helpers for each bound: the assertion of up to `kSizesPerCall` parts, and the
// sum of a chunk of them.
struct Helpers {
  StringView assert_prefix;
  StringView sum_prefix;
};

Helpers helpers_for(PartsBound bound) {
  switch (bound) {
    case PartsBound::Pod:
      return {"__assert_pod_", "__pod_size_sum_"};
    case PartsBound::NoUninit:
      return {"__assert_no_uninit_", "__no_uninit_size_sum_"};
    case PartsBound::None:
      break;
  }
  return {"__assert_no_padding_", "__size_sum_"};
}

// Whether the assertion passes its message: a bounded helper of up to `kSizesPerCall` parts says
// its derive's message itself.
bool takes_message(PartsBound bound, std::size_t parts) {
  return bound == PartsBound::None || parts == 0 || parts > kSizesPerCall;
}

// `message` is empty when the assertion takes none.
TokenStream assert_size_is_sum(const DeriveItem& item, const Vec<TokenSlice>& parts,
                               const Text& message, TokenSlice crate_path, PartsBound bound) {
  const Helpers helpers = helpers_for(bound);
  if (!takes_message(bound, parts.size())) {
    return quote("const _: () = #crate::#assert::< #name, #( #part ),* >();",
                 {{"crate", crate_path},
                  {"assert", numbered_helper(helpers.assert_prefix, parts.size())},
                  {"name", item.name},
                  {"part", parts}});
  }
  TokenTree literal = string_token(message);
  if (parts.empty()) {
    return quote(
        "const _: () = #crate::__assert_no_padding(::core::mem::size_of::< #name >() == 0, "
        "#message);",
        {{"name", item.name}, {"crate", crate_path}, {"message", literal}});
  }
  if (parts.size() <= kSizesPerCall) {
    return quote("const _: () = #crate::#assert::< #name, #( #part ),* >(#message);",
                 {{"crate", crate_path},
                  {"assert", numbered_helper(helpers.assert_prefix, parts.size())},
                  {"name", item.name},
                  {"part", parts},
                  {"message", literal}});
  }
  Vec<TokenStream> chunks;
  chunks.reserve((parts.size() + kSizesPerCall - 1) / kSizesPerCall);
  for (std::size_t at = 0; at < parts.size(); at += kSizesPerCall) {
    const std::size_t n = parts.size() - at < kSizesPerCall ? parts.size() - at : kSizesPerCall;
    Vec<TokenSlice> chunk(parts.begin() + at, parts.begin() + at + n);
    chunks.push_back(quote(
        "#crate::#sum::< #( #part ),* >()",
        {{"crate", crate_path}, {"sum", numbered_helper(helpers.sum_prefix, n)}, {"part", chunk}}));
  }
  return quote(
      "const _: () = #crate::__assert_no_padding(::core::mem::size_of::< #name >() == "
      "#crate::__sum_of_sizes(&[ #( #chunk ),* ]), #message);",
      {{"name", item.name}, {"crate", crate_path}, {"chunk", chunks}, {"message", literal}});
}

TokenStream discriminant_part(const DeriveItem& item) {
  return {suffixed_ident(item.name, "Discriminant", item.name.span)};
}

constexpr const char* kTagSizeConst = "__MEMCRAFT_TAG_SIZE";

// The assertion that `tag` (none for a struct) and the fields add up to the item's size.
Result<TokenStream> assert_fields_fill_item(const DeriveItem& item, const Variant* variant,
                                            TokenSlice tag, const char* for_trait,
                                            TokenSlice crate_path, PartsBound bound) {
  MC_TRY(const Fields* fields, get_fields(item, variant));
  // The item has no generic parameters (the callers refuse those), so `Self` is its bare name.
  Vec<TokenSlice> parts;
  parts.reserve(fields->fields.size() + 1);
  if (!tag.empty()) parts.push_back(tag);
  for (const Field& f : fields->fields) parts.push_back(replace_self_if_any(f.ty, item));
  Text message;
  if (takes_message(bound, parts.size())) {
    message = padding_message(for_trait);
    if (item.kind == ItemKind::Enum && variant) {
      message += ": in variant `";
      message += without_raw_prefix(variant->name.text);
      message += "`";
    }
  }
  return assert_size_is_sum(item, parts, message, crate_path, bound);
}

// A variant's first part, its tag, named so that none of the field types beside it can mean
// the same name: with an integer representation the integer itself, and with `#[repr(C)]` an
// array as large as the discriminant enum, whose size the item gets as an associated constant
// from a block of its own (`definitions`).
struct VariantTag {
  TokenStream part;
  TokenStream definitions;
};

Result<VariantTag> variant_tag(const DeriveItem& item) {
  MC_TRY(Representation repr, get_repr(item.attrs));
  if (repr.repr.kind == ReprKind::Integer || repr.repr.kind == ReprKind::CWithInteger)
    return VariantTag{primitive_integer_type(repr.repr.integer), {}};
  MC_TRY(TokenStream discriminant_enum, generate_enum_discriminant(item));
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
  return VariantTag{std::move(part), std::move(definitions)};
}

}  // namespace

Result<TokenStream> generate_assert_no_padding(const DeriveItem& item, const Variant* variant,
                                               const char* for_trait, TokenSlice crate_path,
                                               PartsBound bound) {
  if (item.kind != ItemKind::Enum || !variant)
    return assert_fields_fill_item(item, variant, {}, for_trait, crate_path, bound);
  MC_TRY(VariantTag tag, variant_tag(item));
  return assert_fields_fill_item(item, variant, tag.part, for_trait, crate_path, bound);
}

Result<TokenStream> generate_assert_variants_no_padding(const DeriveItem& item,
                                                        const char* for_trait,
                                                        TokenSlice crate_path) {
  MC_TRY(VariantTag tag, variant_tag(item));
  TokenStream out = std::move(tag.definitions);
  for (const Variant& v : item.variants) {
    MC_TRY(TokenStream assertion,
           assert_fields_fill_item(item, &v, tag.part, for_trait, crate_path, PartsBound::None));
    extend(out, std::move(assertion));
  }
  return out;
}

TokenStream generate_assert_enum_is_its_tag(const DeriveItem& item, const char* for_trait,
                                            TokenSlice crate_path) {
  return assert_size_is_sum(item, {frozen(discriminant_part(item))}, padding_message(for_trait),
                            crate_path, PartsBound::None);
}

}  // namespace memcraft
