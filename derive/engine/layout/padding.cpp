#include "layout/padding.h"

#include <utility>

#include "base/text.h"
#include "base/vec.h"
#include "layout/discriminant_helpers.h"
#include "layout/shape.h"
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
// assertion cost a user's `cargo check` (2000 three-field structs: 1.08 s over bare impls with
// `assert!`, 0.66 s this way). Up to `kChainedSizes` sizes are added with `+`, the cheapest form
// to evaluate; past that they are a flat array summed by a loop in the runtime, so the
// expression's depth never grows with the fields (one chain of `+` nests once per term, and the
// compiler's stack overflows at a few thousand). Helpers, not `let`s in a block, so that no name
// of the user's (a constant `i` or `sum`) can turn a binding into a pattern.
constexpr std::size_t kChainedSizes = 16;

TokenStream assert_size_is_sum(const DeriveItem& item, const Vec<TokenSlice>& parts,
                               const Text& message, TokenSlice crate_path) {
  TokenTree literal = string_token(message);
  TokenStream sum;
  if (parts.empty()) {
    sum.push_back(integer_token(0));
  } else if (parts.size() <= kChainedSizes) {
    sum = quote("#( ::core::mem::size_of::< #part >() )+*", {{"part", parts}});
  } else {
    sum = quote("#crate::__sum_of_sizes(&[ #( ::core::mem::size_of::< #part >() ),* ])",
                {{"crate", crate_path}, {"part", parts}});
  }
  return quote(
      "const _: () = #crate::__assert_no_padding(::core::mem::size_of::< #name >() == #sum, "
      "#message);",
      {{"name", item.name}, {"crate", crate_path}, {"sum", sum}, {"message", literal}});
}

TokenStream discriminant_part(const DeriveItem& item) {
  return {suffixed_ident(item.name, "Discriminant", item.name.span)};
}

Text unraw(std::string_view ident) {
  return Text(ident.compare(0, 2, "r#") == 0 ? ident.substr(2) : ident);
}

}  // namespace

Result<TokenStream> generate_assert_no_padding(const DeriveItem& item, const Variant* variant,
                                               const char* for_trait, TokenSlice crate_path) {
  MC_TRY(const Fields* fields, get_fields(item, variant));
  // The parts whose sizes must add up to the item's: for an enum variant the tag first, named
  // by the discriminant enum the caller emits beside this assertion. The item has no generic
  // parameters (the callers refuse those), so `Self` is its bare name.
  Vec<TokenSlice> parts;
  parts.reserve(fields->fields.size() + 1);
  if (item.kind == ItemKind::Enum) parts.push_back(frozen(discriminant_part(item)));
  for (const Field& f : fields->fields) parts.push_back(replace_self_if_any(f.ty, item));
  Text message = padding_message(for_trait);
  if (item.kind == ItemKind::Enum && variant)
    message += ": in variant `" + unraw(variant->name.text) + "`";
  return assert_size_is_sum(item, parts, message, crate_path);
}

TokenStream generate_assert_enum_is_its_tag(const DeriveItem& item, const char* for_trait,
                                            TokenSlice crate_path) {
  return assert_size_is_sum(item, {frozen(discriminant_part(item))}, padding_message(for_trait),
                            crate_path);
}

}  // namespace memcraft
