#include "layout/padding.h"

#include <iterator>
#include <string>
#include <vector>

#include "layout/discriminant_helpers.h"
#include "layout/shape.h"
#include "tokens/literal.h"
#include "tokens/quote.h"

namespace memcraft {

Result<TokenStream> generate_assert_no_padding(const DeriveItem& item, const Variant* variant,
                                               const char* for_trait) {
  MC_TRY(Fields fields, get_fields(item, variant));
  // The parts whose sizes must add up to the item's: for an enum variant the tag first, named
  // by the discriminant enum the caller emits beside this assertion.
  std::vector<TokenStream> parts;
  parts.reserve(fields.fields.size() + 1);
  if (item.kind == ItemKind::Enum)
    parts.push_back({suffixed_ident(item.name, "Discriminant", item.name.span)});
  for (const TokenStream* ty : get_field_types(fields)) parts.push_back(*ty);

  TokenStream size_sum;
  if (parts.empty()) {
    size_sum.push_back(integer_token(0));
  } else {
    TokenStream first = std::move(parts.front());
    std::vector<TokenStream> rest(std::make_move_iterator(parts.begin() + 1),
                                  std::make_move_iterator(parts.end()));
    size_sum = quote("::core::mem::size_of::< #first >() #( + ::core::mem::size_of::< #rest >() )*",
                     {{"first", first}, {"rest", rest}});
  }
  TokenTree message =
      string_token(std::string("derive(") + for_trait + ") was applied to a type with padding");
  TokenStream name{item.name};
  return quote(
      "const _: () = { assert!(::core::mem::size_of::< #name >() == (#size_sum), #message,); };",
      {{"name", name}, {"size_sum", size_sum}, {"message", message}});
}

}  // namespace memcraft
