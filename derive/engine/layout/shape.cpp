#include "layout/shape.h"

#include <utility>

#include "base/text.h"
#include "base/vec.h"
#include "syntax/fresh_name.h"
#include "syntax/generics.h"
#include "syntax/self_mentions.h"
#include "tokens/quote.h"

namespace memcraft {

Result<const Fields*> get_fields(const DeriveItem& item, const Variant* variant) {
  switch (item.kind) {
    case ItemKind::Struct:
    case ItemKind::Union:  // a union's body is braced: its fields are named
      return &item.fields;
    case ItemKind::Enum:
      if (variant) return &variant->fields;
      break;
  }
  return SpannedError::call_site("deriving this trait is not supported for enums");
}

Result<const Fields*> get_struct_fields(const DeriveItem& item) {
  if (item.kind != ItemKind::Struct)
    return SpannedError::call_site("deriving this trait is only supported for structs");
  return &item.fields;
}

Result<const Vec<Variant>*> get_enum_variants(const DeriveItem& item) {
  if (item.kind != ItemKind::Enum)
    return SpannedError::call_site("deriving this trait is only supported for enums");
  return &item.variants;
}

bool enum_has_fields(const Vec<Variant>& variants) {
  for (const Variant& v : variants)
    if (v.fields.form != FieldsForm::Unit) return true;
  return false;
}

Vec<const TokenSlice*> get_field_types(const Fields& fields) {
  Vec<const TokenSlice*> types;
  types.reserve(fields.fields.size());
  for (const Field& f : fields.fields) types.push_back(&f.ty);
  return types;
}

namespace {

// The item's type as generated code outside the impl names it.
TokenStream self_type(const DeriveItem& item) {
  TokenStream out{item.name};
  extend(out, ty_generics(item.generics));
  return out;
}

// Whether `Self` inside the group at `in[i]` may mean something other than the item: a block
// that defines an impl of its own, and a macro's arguments (which the driver refuses to hold a
// `Self`). Such a group is kept as written.
bool keeps_own_self(TokenSlice in, std::size_t i) {
  if (in[i].is_group(Delimiter::Brace) && block_defines_items(in[i].stream)) return true;
  return is_macro_arguments(in, i);
}

// Without recursion: field types nest as deep as the input does. A group is rebuilt once its
// contents are done; the outermost level appends to `top` itself.
void append_replacing_self(TokenStream& top, TokenSlice tokens, TokenSlice self) {
  struct Frame {
    TokenSlice in;
    std::size_t index;
    TokenStream out;
  };
  Vec<Frame, ArenaBytes> frames;
  frames.push_back(Frame{tokens, 0, std::move(top)});
  while (true) {
    Frame& f = frames.back();
    if (f.index == f.in.size()) {
      if (frames.size() == 1) break;
      TokenStream done = std::move(f.out);
      frames.pop_back();
      Frame& parent = frames.back();
      const TokenTree& g = parent.in[parent.index - 1];
      parent.out.push_back(TokenTree::group(g.delimiter, done, g.span, g.open, g.close));
      continue;
    }
    TokenSlice in = f.in;
    const std::size_t i = f.index++;
    const TokenTree& t = in[i];
    if (t.is_group() && keeps_own_self(in, i)) {
      f.out.push_back(t);
    } else if (t.is_group()) {
      frames.push_back(Frame{t.stream, 0, {}});  // `f` is not used past here
    } else if (t.is_ident("Self")) {
      // `Self::X` needs the qualified form (`S<T>::X` is not a path in an expression).
      const bool path_follows = i + 2 < in.size() && in[i + 1].is_punct(':') &&
                                in[i + 1].spacing == Spacing::Joint && in[i + 2].is_punct(':');
      if (path_follows) f.out.push_back(TokenTree::punct('<', Spacing::Alone, t.span));
      for (TokenTree s : self) {
        if (s.span == kCallSite) s.span = t.span;
        f.out.push_back(s);
      }
      if (path_follows) f.out.push_back(TokenTree::punct('>', Spacing::Alone, t.span));
    } else {
      f.out.push_back(t);
    }
  }
  top = std::move(frames.back().out);
}

// A type parameter name for `assert_impl` that no identifier of the trait path can mean (a
// crate path given as `crate = "T"` would otherwise name the parameter).
Text fresh_type_param(TokenSlice trait_path) {
  Vec<StringView> taken;
  add_identifiers(taken, trait_path);
  return fresh_name("T", taken);
}

// The span a type ends at, looking into the invisible group of a type passed through a macro
// (whose own delimiters carry the span of the macro's `$t`).
SpanId last_source_span(TokenSlice ty) {
  const TokenSlice* tokens = &ty;
  while (!tokens->empty() && tokens->back().is_group(Delimiter::None) &&
         !tokens->back().stream.empty())
    tokens = &tokens->back().stream;
  return tokens->empty() ? kCallSite : tokens->back().last_span();
}

bool names_qualified_path(TokenSlice tokens) {
  return any_token(tokens, [](const TokenTree& t) { return t.is_ident("as"); });
}

// Whether a type may hold a higher-ranked lifetime (`fn(&u8)`, `dyn Fn(&u8)`, `for<'a> ...`).
bool may_be_higher_ranked(TokenSlice ty) {
  return any_token(ty, [](const TokenTree& t) {
    return t.is_ident("fn") || t.is_ident("Fn") || t.is_ident("FnMut") || t.is_ident("FnOnce") ||
           t.is_ident("for") || t.is_ident("dyn");
  });
}

// Whether a field's type is checked by a predicate on the impl rather than in a body. Only for
// items without generic parameters, and not for a type that names an associated type through
// a trait (`<X as Tr>::Bits`, what the CheckedBitPattern bits structs are made of): in a where
// clause such a type is normalised through that trait's impls, and a bound that fails there
// then fails again for each impl tried, where the body reports it once at the field. Nor for a
// type that may hold a higher-ranked lifetime: the compiler proves a bound without generic
// parameters on an impl only when it has none, and otherwise takes it as the impl's condition,
// so a field without the trait would silently leave the type without the impl.
bool checked_on_impl(const DeriveItem& item, TokenSlice ty) {
  return item.generics.params.empty() && !names_qualified_path(ty) && !may_be_higher_ranked(ty);
}

}  // namespace

TokenStream replace_self(TokenSlice tokens, const DeriveItem& item) {
  TokenStream out;
  out.reserve(tokens.size());
  append_replacing_self(out, tokens, self_type(item));
  return out;
}

namespace {

bool names_self(TokenSlice tokens) {
  return any_token(tokens, [](const TokenTree& t) { return t.is_ident("Self"); });
}

}  // namespace

TokenSlice replace_self_if_any(TokenSlice tokens, const DeriveItem& item) {
  return names_self(tokens) ? frozen(replace_self(tokens, item)) : tokens;
}

namespace {

// One check item that requires `trait_path` of every type in `types`. Without generics or a
// where clause, naming `assert_impl` at each type in a constant is the whole check: rustc
// proves a function's bounds wherever the function is named. That costs the compiler 0.55
// million instructions less per three-field CheckedBitPattern struct than the general form
// (6.6% of that derive's cost), which needs a function under the item's own generics and
// where clause (`Self` replaced, since it is outside the impl) for types that name them.
TokenStream check_item(const DeriveItem& item, const Vec<TokenStream>& types,
                       TokenSlice trait_path) {
  TokenStream param = single(TokenTree::ident(fresh_type_param(trait_path)));
  TokenStream where = replace_self(where_clause(item.generics.where_clause), item);
  if (item.generics.params.empty() && where.empty()) {
    return quote(
        "const _: () = { #[allow(clippy::missing_const_for_fn)] #[doc(hidden)] "
        "fn assert_impl< #param : #trait_path>() {} #( let _ = assert_impl::< #field_ty >; )* };",
        {{"param", param}, {"trait_path", trait_path}, {"field_ty", types}});
  }
  TokenStream generics = impl_generics(item.generics);
  return quote(
      "const _: fn() = || { #[allow(clippy::missing_const_for_fn)] "
      "#[allow(clippy::multiple_bound_locations)] #[doc(hidden)] "
      "fn check #impl_generics () #where_clause { fn assert_impl< #param : #trait_path>() {} "
      "#( assert_impl::< #field_ty >(); )* } };",
      {{"impl_generics", generics},
       {"where_clause", where},
       {"param", param},
       {"trait_path", trait_path},
       {"field_ty", types}});
}

}  // namespace

Result<TokenStream> generate_fields_are_trait(const DeriveItem& item, const Variant* variant,
                                              TokenSlice trait_path) {
  MC_TRY(const Fields* fields, get_fields(item, variant));
  // The field types keep their source spans, so an unsatisfied bound is reported at the field,
  // each failing field on its own. One item for all of them: a `cargo check` of 1000
  // three-field CheckedBitPattern structs spent 1.2 s on one item per field, 0.45 s on one each.
  if (fields->fields.empty()) return TokenStream{};
  Vec<TokenStream> types;
  types.reserve(fields->fields.size());
  for (const Field& f : fields->fields) types.push_back(replace_self(f.ty, item));
  return check_item(item, types, trait_path);
}

// Why two forms: `cargo check` of a crate with thousands of derived items spends most of its
// time on the generated checks. A predicate on the impl costs the compiler one obligation; a
// function body that calls `assert_impl` costs a body to type-check (and a closure around it).
// For an item without generic parameters a false predicate on the impl is an error of its own
// ("the trait bound `X: Trait` is not satisfied", at the field's type), so the impl's where
// clause is the check. For a generic item it would not be: a predicate over a type parameter
// only narrows where the impl applies, so those items keep a body, one for all their fields.
TokenStream generate_fields_are_trait_once(const DeriveItem& item,
                                           const Vec<const TokenSlice*>& field_types,
                                           TokenSlice trait_path) {
  Vec<TokenStream> types;
  for (const TokenSlice* ty : field_types)
    if (!checked_on_impl(item, *ty)) types.push_back(replace_self(*ty, item));
  if (types.empty()) return {};
  return check_item(item, types, trait_path);
}

Vec<TokenStream> field_trait_predicates(const DeriveItem& item,
                                        const Vec<const TokenSlice*>& field_types,
                                        TokenSlice trait_path) {
  Vec<TokenStream> predicates;
  // Spelled out once (fragments become single tokens), then copied with each field's span.
  TokenStream bound = quote(": #trait", {{"trait", trait_path}});
  respan(bound, kCallSite);
  for (const TokenSlice* ty : field_types) {
    if (!checked_on_impl(item, *ty)) continue;
    // The compiler reports a false predicate over the predicate's whole span; with the bound's
    // tokens at the type's last span that is exactly the field's type, as for a call.
    TokenStream predicate;
    predicate.reserve(ty->size() + bound.size());
    extend(predicate, *ty);
    append_respanned(predicate, bound, last_source_span(*ty));
    predicates.push_back(std::move(predicate));
  }
  return predicates;
}

}  // namespace memcraft
