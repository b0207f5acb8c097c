#include "driver/driver.h"

#include "syntax/self_mentions.h"

namespace memcraft {

void add_where_predicate(Generics& generics, TokenSlice predicate) {
  if (!generics.where_clause) generics.where_clause = WhereClause{};
  generics.where_clause->predicates.push_back(predicate);
}

void add_trait_marker(Generics& generics, TokenSlice trait_path) {
  if (!generics.where_clause) generics.where_clause = WhereClause{};
  generics.params_have_trait = true;
  for (const GenericParam& p : generics.params) {
    if (p.kind != GenericParamKind::Type) continue;
    add_where_predicate(
        generics, frozen(quote("#param: #trait", {{"param", p.name}, {"trait", trait_path}})));
  }
}

Result<Option<Vec<TokenSlice>>> read_explicit_bounds(const DeriveItem& item,
                                                     const char* attr_name) {
  MC_TRY(Vec<Vec<TokenSlice>> lists, find_and_parse_helper_attributes<Vec<TokenSlice>>(
                                         item.attrs, attr_name, "bound", &parse_where_predicates,
                                         "Type: Trait", "invalid where predicate"));
  if (lists.empty()) return Option<Vec<TokenSlice>>{};
  Vec<TokenSlice> all;
  for (const Vec<TokenSlice>& list : lists)
    for (TokenSlice predicate : list) all.push_back(predicate);
  return Option<Vec<TokenSlice>>{std::move(all)};
}

Status add_explicit_bounds(DeriveItem& item, const Vec<TokenSlice>& predicates,
                           const Option<Fields>& perfect_fields, TokenSlice trait_path) {
  const Fields* fields = perfect_fields ? &*perfect_fields : nullptr;
  if (!fields) {
    if (item.kind == ItemKind::Enum)
      return SpannedError::over(trait_path, "perfect derive is not supported for enums");
    if (item.kind == ItemKind::Union)
      return SpannedError::over(trait_path, "perfect derive is not supported for unions");
    fields = &item.fields;
  }
  // Copied first: `fields` may be the item's own, and the where clause grows below.
  Vec<TokenSlice> field_bounds;
  for (const Field& field : fields->fields)
    field_bounds.push_back(frozen(quote("#ty: #trait", {{"ty", field.ty}, {"trait", trait_path}})));
  if (!item.generics.where_clause) item.generics.where_clause = WhereClause{};
  for (TokenSlice predicate : predicates) add_where_predicate(item.generics, predicate);
  for (TokenSlice bound : field_bounds) add_where_predicate(item.generics, bound);
  return ok_status();
}

namespace {

// The checks copy field types (and the where clause) out of the impl, naming the item where they
// say `Self`. A `Self` handed to a macro can be neither replaced (the macro may match the token
// itself) nor kept (in a generated struct it would mean that struct), so it is refused.
Status refuse_self_passed_to_macros(const DeriveItem& item) {
  auto check = [](TokenSlice tokens) -> Status {
    if (const TokenTree* self = self_passed_to_macro(tokens))
      return SpannedError::at(self->span, kSelfPassedToMacro);
    return ok_status();
  };
  for (const Field& f : item.fields.fields) MC_TRY_STATUS(check(f.ty));
  for (const Variant& v : item.variants)
    for (const Field& f : v.fields.fields) MC_TRY_STATUS(check(f.ty));
  if (item.generics.where_clause)
    for (TokenSlice predicate : item.generics.where_clause->predicates)
      MC_TRY_STATUS(check(predicate));
  return ok_status();
}

}  // namespace

TokenStream assemble_marker_output(const DeriveItem& item, const GenericsForms& forms,
                                   MarkerOutput&& output) {
  TokenStream out = std::move(output.asserts);
  extend(out, std::move(output.parts.items));
  if (output.parts.replaces_impl) return out;
  quote_into(
      out, "unsafe impl #impl_generics #trait_path for #name #ty_generics #where_clause { #body }",
      {{"impl_generics", forms.impl_generics},
       {"trait_path", output.trait_path},
       {"name", item.name},
       {"ty_generics", forms.ty_generics},
       {"where_clause", output.main_where_clause},
       {"body", output.parts.body}});
  // The implied impl holds under the main impl's predicates.
  if (output.implied_trait) {
    quote_into(out, "unsafe impl #impl_generics #implied for #name #ty_generics #where_clause {}",
               {{"impl_generics", forms.impl_generics},
                {"implied", *output.implied_trait},
                {"name", item.name},
                {"ty_generics", forms.ty_generics},
                {"where_clause", output.main_where_clause}});
  }
  return out;
}

Result<TokenStream> derive_marker_trait_inner(const Derivable& d, DeriveItem item) {
  MC_TRY(const ItemFacts facts, read_item_facts(item));
  const TokenSlice crate_path = facts.crate_path;
  MC_TRY(TokenStream trait_path, d.ident(item, crate_path));
  const Option<WhereClause> user_where = item.generics.where_clause;

  Option<Vec<TokenSlice>> explicit_bounds;
  if (const char* attr = d.explicit_bounds_attribute_name()) {
    MC_TRY(explicit_bounds, read_explicit_bounds(item, attr));
  }
  if (explicit_bounds) {
    Option<Fields> fields = d.perfect_derive_fields(item);
    MC_TRY_STATUS(add_explicit_bounds(item, *explicit_bounds, fields, trait_path));
  } else if (d.requires_where_clause()) {
    // Only for an impl that carries them: the checks are proved under the item's where clause,
    // and a bound they assume but the impl lacks would prove them for types it does not hold.
    add_trait_marker(item.generics, trait_path);
  }

  GenericsForms forms = print_generics(item.generics);
  MC_TRY_STATUS(d.check_attributes(item, facts));
  MC_TRY_STATUS(refuse_self_passed_to_macros(item));
  MarkerOutput output;
  MC_TRY(output.asserts, d.asserts(item, facts, trait_path));
  MC_TRY(output.parts, d.trait_impl(item, facts));
  output.trait_path = std::move(trait_path);
  const Option<WhereClause>& main_where =
      d.requires_where_clause() ? item.generics.where_clause : user_where;
  output.main_where_clause = where_clause(main_where, output.parts.impl_predicates);
  output.implied_trait = d.implies_trait(crate_path);
  return assemble_marker_output(item, forms, std::move(output));
}

TokenStream derive_marker_trait(const Derivable& d, DeriveItem item) {
  auto result = derive_marker_trait_inner(d, std::move(item));
  if (!result) return to_compile_error(result.error());
  return std::move(result).value();
}

}  // namespace memcraft
