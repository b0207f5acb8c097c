#include "traits/transparent_wrapper.h"

#include <utility>

#include "base/derives.h"
#include "base/text.h"
#include "driver/crate_path.h"
#include "layout/repr.h"
#include "layout/shape.h"
#include "layout/tag_type.h"
#include "syntax/fresh_name.h"
#include "syntax/generics.h"
#include "syntax/parser.h"
#include "syntax/self_mentions.h"
#include "tokens/literal.h"
#include "tokens/print.h"
#include "tokens/quote.h"

namespace memcraft {
namespace {

const char kNeedsAttribute[] =
    "when deriving TransparentWrapper for a struct with more than one field, you need to specify "
    "the transparent field using #[transparent(T)]";
// Holds the compiler's own words for the same fault, which is what the user knows it by.
const char kTrivialWrapped[] =
    "derive(TransparentWrapper): the wrapped type is zero-sized with alignment 1 but the struct is "
    "not; a transparent struct needs at most one field with non-trivial size or alignment, and it "
    "must be the wrapped field";
const char kOneField[] = "TransparentWrapper must have one field of the wrapped type";
const char kOneFieldExplicit[] =
    "TransparentWrapper must have one field of the wrapped type. The type given in "
    "`#[transparent(Type)]` must match tokenwise with the type in the struct definition, not just "
    "be the same type. You may be able to use a type alias to work around this limitation.";

Option<TokenStream> type_from_stream(TokenSlice outer) {
  const TokenSlice* tokens = &outer;
  while (!tokens->empty() && tokens->front().is_group()) {
    if (tokens->size() != 1) return none;
    tokens = &tokens->front().stream;
  }
  Result<TokenStream> ty = parse_type(*tokens);
  if (!ty) return none;
  return std::move(ty).value();
}

}  // namespace

Option<TokenStream> get_wrapped_type_from_stream(TokenSlice tokens) {
  return type_from_stream(tokens);
}

Option<TokenStream> get_type_from_simple_attr(const Vec<Attribute>& attributes, const char* name) {
  for (const Attribute& attr : attributes) {
    if (attr.style != AttrStyle::Outer || attr.form != AttrForm::List || !attr.is(name)) continue;
    if (Option<TokenStream> ty = get_wrapped_type_from_stream(attr.args.stream)) return ty;
  }
  return none;
}

Option<WrappedType> get_wrapped_type(const Vec<Attribute>& attributes, const Fields& fields) {
  if (Option<TokenStream> ty = get_type_from_simple_attr(attributes, "transparent"))
    return WrappedType{std::move(*ty), true};
  Vec<const TokenSlice*> types = get_field_types(fields);
  if (types.size() != 1) return none;
  return WrappedType{types.front()->to_stream(), false};
}

Result<TokenStream> TransparentWrapper::ident(const DeriveItem& item, TokenSlice crate_path) {
  MC_TRY(const Fields* fields, get_struct_fields(item));
  Option<WrappedType> wrapped = get_wrapped_type(item.attrs, *fields);
  if (!wrapped) return SpannedError::call_site(kNeedsAttribute);
  return quote("#path<#wrapped>",
               {{"path", crate_item_path(crate_path, runtime_trait(MEMCRAFT_TRANSPARENT_WRAPPER))},
                {"wrapped", wrapped->ty}});
}

Status TransparentWrapper::check_attributes(const DeriveItem& /*body*/, const ItemFacts& facts) {
  MC_TRY(Representation repr, facts.repr);
  if (repr.repr.kind == ReprKind::Transparent) return ok_status();
  return SpannedError::call_site(
      "TransparentWrapper requires the struct to be #[repr(transparent)]");
}

Result<TokenStream> TransparentWrapper::asserts(const DeriveItem& item, const ItemFacts& facts,
                                                TokenSlice /*trait_path*/) {
  const TokenSlice crate_path = facts.crate_path;
  MC_TRY(const Fields* fields, get_struct_fields(item));
  Option<WrappedType> wrapped = get_wrapped_type(item.attrs, *fields);
  if (!wrapped) return SpannedError::call_site(kNeedsAttribute);

  // Types match when they are the same tokens; meaning (aliases, full paths) plays no part.
  const Text wanted = to_string(wrapped->ty);
  const TokenSlice* wrapped_field = nullptr;
  Vec<TokenSlice> nonwrapped;
  for (const Field& field : fields->fields) {
    if (to_string(field.ty) != wanted) {
      nonwrapped.push_back(field.ty);
    } else if (!wrapped_field) {
      wrapped_field = &field.ty;
    } else {
      return SpannedError::call_site(wrapped->is_explicit ? kOneFieldExplicit : kOneField);
    }
  }
  if (!wrapped_field) return SpannedError::call_site(kOneField);
  // With no other field the struct is laid out as its wrapped field, so the checks below could
  // not fail: the usual newtype gets its impl alone, sparing the user's `cargo check` checks that
  // prove nothing (docs/benchmarks.md).
  if (nonwrapped.empty()) return TokenStream{};

  // The items below are items of their own, where `Self` would mean the probe or nothing: the
  // item's own type stands for it.
  Vec<TokenStream> others;
  others.reserve(nonwrapped.size());
  for (TokenSlice ty : nonwrapped) others.push_back(replace_self(ty, item));
  Vec<StringView> taken;
  add_identifiers(taken, crate_path);
  TokenStream param{TokenTree::ident(fresh_name("Z", taken))};
  TokenStream generics = replace_self(impl_generics(item.generics), item);
  TokenStream where = replace_self(where_clause(item.generics.where_clause), item);
  TokenStream wrapped_ty = replace_self(*wrapped_field, item);
  TokenStream zeroable_check = quote(
      "fn assert_zeroable<#param: #crate::Zeroable>() {} "
      "#[allow(clippy::multiple_bound_locations)] fn check #impl_generics () #where_clause { "
      "#( assert_zeroable::<#nonwrapped>(); )* }",
      {{"param", param},
       {"crate", crate_path},
       {"impl_generics", generics},
       {"where_clause", where},
       {"nonwrapped", others}});

  if (item.generics.params.empty()) {
    // The compiler makes sure that at most one field is not zero-sized with alignment 1, and
    // that field must be the wrapped one: a trivial wrapped type needs a trivial struct. Asked
    // this way the check passes when the compiler refuses the struct for a second field, so the
    // user sees that error once (a probe struct would repeat it at the derive).
    if (is_default_crate_path(crate_path)) {
      return quote(
          "const _: () = { #[allow(unused_imports)] use #crate::derive::UnsizedLayout as _; "
          "::core::assert!(!#crate::derive::Layout::<#wrapped_field>::IS_TRIVIAL || "
          "#crate::derive::Layout::<#name>::IS_TRIVIAL, #message); #zeroable_check };",
          {{"crate", crate_path},
           {"wrapped_field", wrapped_ty},
           {"name", TokenStream{item.name}},
           {"message", TokenStream{string_token(kTrivialWrapped)}},
           {"zeroable_check", zeroable_check}});
    }
    // With a crate path of the user's the probe is declared here, from `::core` alone, so that a
    // module standing for the runtime cannot answer it; named so that no field type means it.
    for (const Field& f : fields->fields) add_identifiers(taken, f.ty);
    TokenStream probe{TokenTree::ident(fresh_name("Layout", taken))};
    TokenStream fallback{TokenTree::ident(fresh_name("UnsizedLayout", taken))};
    return quote(
        "const _: () = { "
        "struct #probe<#param: ?::core::marker::Sized>(::core::marker::PhantomData<#param>); "
        "impl<#param> #probe<#param> { const IS_TRIVIAL: ::core::primitive::bool = "
        "::core::mem::size_of::<#param>() == 0 && ::core::mem::align_of::<#param>() == 1; } "
        "trait #fallback { const IS_TRIVIAL: ::core::primitive::bool = false; } "
        "impl<#param: ?::core::marker::Sized> #fallback for #probe<#param> {} "
        "::core::assert!(!#probe::<#wrapped_field>::IS_TRIVIAL || "
        "#probe::<#name>::IS_TRIVIAL, #message); #zeroable_check };",
        {{"probe", probe},
         {"fallback", fallback},
         {"param", param},
         {"wrapped_field", wrapped_ty},
         {"name", TokenStream{item.name}},
         {"message", TokenStream{string_token(kTrivialWrapped)}},
         {"zeroable_check", zeroable_check}});
  }
  // Sizes of generic types are not known to a constant, so a probe: a transparent struct whose
  // first field has size 1 is accepted only when every other field is zero-sized with
  // alignment 1.
  return quote(
      "const _: () = { #[repr(transparent)] #[allow(clippy::multiple_bound_locations)] "
      "struct AssertWrappedIsWrapped #impl_generics "
      "((::core::primitive::u8, ::core::marker::PhantomData<#wrapped_field>), #(#nonwrapped),*) "
      "#where_clause; "
      "#zeroable_check };",
      {{"impl_generics", generics},
       {"wrapped_field", wrapped_ty},
       {"nonwrapped", others},
       {"where_clause", where},
       {"zeroable_check", zeroable_check}});
}

}  // namespace memcraft
