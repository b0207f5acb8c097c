#include "checks/field_obligations.h"

#include <cstring>
#include <utility>

#include "base/text.h"
#include "driver/crate_path.h"
#include "syntax/fresh_name.h"
#include "syntax/generics.h"
#include "syntax/self_mentions.h"
#include "tokens/quote.h"

namespace memcraft {

TokenTree numbered_helper(StringView prefix, std::size_t n) {
  char name[64];
  std::size_t size = prefix.size() < 60 ? prefix.size() : 60;
  std::memcpy(name, prefix.data(), size);
  if (n >= 10) name[size++] = static_cast<char>('0' + n / 10 % 10);
  name[size++] = static_cast<char>('0' + n % 10);
  return TokenTree::ident(StringView(name, size));
}

namespace {

// As many types as one runtime helper takes.
constexpr std::size_t kTypesPerCall = 16;

StringView helper_prefix(FieldTrait trait) {
  switch (trait) {
    case FieldTrait::Zeroable:
      return "zeroable_fields_";
    case FieldTrait::AnyBitPattern:
      return "any_bit_pattern_fields_";
    case FieldTrait::CheckedBitPattern:
      return "checked_bit_pattern_fields_";
    case FieldTrait::NoUninit:
      return "no_uninit_fields_";
    case FieldTrait::Pod:
      break;
  }
  return "pod_fields_";
}

// Whether `ty` may mean something that depends on the item's generic parameters: it names one
// of them (a lifetime by its identifier), or `Self`, or it holds a macro, whose expansion may
// name them without their tokens.
bool depends_on_generics(const DeriveItem& item, TokenSlice ty) {
  return any_token(ty, [&](const TokenTree& t) {
    if (t.is_punct('!') || t.is_ident("Self")) return true;
    if (!t.is_ident()) return false;
    for (const GenericParam& p : item.generics.params)
      if (!p.name.empty() && p.name.back().is_ident(t.text)) return true;
    return false;
  });
}

// A type that is one of the item's type parameters, which the driver bounded by the trait.
bool is_bounded_param(const DeriveItem& item, TokenSlice ty) {
  if (!item.generics.params_have_trait || ty.size() != 1 || !ty[0].is_ident()) return false;
  for (const GenericParam& p : item.generics.params)
    if (p.kind == GenericParamKind::Type && p.name.size() == 1 && p.name[0].is_ident(ty[0].text))
      return true;
  return false;
}

// The runtime's helpers, sixteen types a call.
void append_helper_calls(TokenStream& out, const Vec<TokenSlice>& types, FieldTrait trait,
                         TokenSlice crate_path) {
  for (std::size_t at = 0; at < types.size(); at += kTypesPerCall) {
    const std::size_t n = types.size() - at < kTypesPerCall ? types.size() - at : kTypesPerCall;
    Vec<TokenSlice> chunk(types.begin() + at, types.begin() + at + n);
    quote_into(out, "#crate::derive::#helper::< #( #ty ),* >();",
               {{"crate", crate_path},
                {"helper", numbered_helper(helper_prefix(trait), n)},
                {"ty", chunk}});
  }
}

}  // namespace

TokenStream local_assert_impl(TokenSlice trait_path) {
  Vec<StringView> taken;
  add_identifiers(taken, trait_path);
  TokenStream param = single(TokenTree::ident(fresh_name("T", taken)));
  return quote("const fn assert_impl< #param : #trait_path>() {}",
               {{"param", param}, {"trait_path", trait_path}});
}

namespace {

// The statements that require the trait of each type: helper calls, or with `local` the named
// `assert_impl` (declared by the caller).
TokenStream obligations(const Vec<TokenSlice>& types, FieldTrait trait, TokenSlice crate_path,
                        bool local) {
  TokenStream out;
  if (types.empty()) return out;
  if (local) {
    quote_into(out, "#( assert_impl::< #ty >(); )*", {{"ty", types}});
  } else {
    append_helper_calls(out, types, trait, crate_path);
  }
  return out;
}

}  // namespace

TokenStream generate_field_obligations(const DeriveItem& item, const Vec<const TokenSlice*>& types,
                                       FieldTrait trait, TokenSlice trait_path,
                                       TokenSlice crate_path) {
  Vec<TokenSlice> independent;
  Vec<TokenSlice> dependent;
  for (const TokenSlice* ty : types) {
    if (is_bounded_param(item, *ty)) continue;
    if (!item.generics.params.empty() && depends_on_generics(item, *ty)) {
      dependent.push_back(frozen(replace_self(*ty, item)));
    } else {
      // Without generics `Self` is the item's bare name.
      independent.push_back(replace_self_if_any(*ty, item));
    }
  }
  // A type that names no parameter means the same outside the item's generics, so it is checked
  // outside its where clause too: a bound there could only make a type without the trait pass
  // as one with it (`where Foo: Zeroable` under `trivial_bounds`).
  if (independent.empty() && dependent.empty()) return {};

  const bool local = !is_default_crate_path(crate_path);
  TokenStream body;
  if (local) extend(body, local_assert_impl(trait_path));
  extend(body, obligations(independent, trait, crate_path, local));
  if (!dependent.empty()) {
    TokenStream generics = replace_self(impl_generics(item.generics), item);
    TokenStream where = replace_self(where_clause(item.generics.where_clause), item);
    quote_into(body,
               "#[allow(clippy::multiple_bound_locations)] fn check #impl_generics () "
               "#where_clause { #obligations }",
               {{"impl_generics", generics},
                {"where_clause", where},
                {"obligations", obligations(dependent, trait, crate_path, local)}});
  }
  // A single helper call is the constant's value itself.
  if (!local && dependent.empty() && independent.size() <= kTypesPerCall) {
    return quote("const _: () = #crate::derive::#helper::< #( #ty ),* >();",
                 {{"crate", crate_path},
                  {"helper", numbered_helper(helper_prefix(trait), independent.size())},
                  {"ty", independent}});
  }
  return quote("const _: () = { #body };", {{"body", body}});
}

}  // namespace memcraft
