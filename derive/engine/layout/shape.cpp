#include "layout/shape.h"

#include <utility>

#include "syntax/generics.h"
#include "tokens/quote.h"

namespace memcraft {

Result<Fields> get_fields(const DeriveItem& item, const Variant* variant) {
  switch (item.kind) {
    case ItemKind::Struct:
      return item.fields;
    case ItemKind::Union: {
      Fields fields = item.fields;
      fields.form = FieldsForm::Named;
      return fields;
    }
    case ItemKind::Enum:
      if (variant) return variant->fields;
      break;
  }
  return SpannedError::call_site("deriving this trait is not supported for enums");
}

Result<const Fields*> get_struct_fields(const DeriveItem& item) {
  if (item.kind != ItemKind::Struct)
    return SpannedError::call_site("deriving this trait is only supported for structs");
  return &item.fields;
}

Result<const std::vector<Variant>*> get_enum_variants(const DeriveItem& item) {
  if (item.kind != ItemKind::Enum)
    return SpannedError::call_site("deriving this trait is only supported for enums");
  return &item.variants;
}

bool enum_has_fields(const std::vector<Variant>& variants) {
  for (const Variant& v : variants)
    if (v.fields.form != FieldsForm::Unit) return true;
  return false;
}

std::vector<const TokenStream*> get_field_types(const Fields& fields) {
  std::vector<const TokenStream*> types;
  types.reserve(fields.fields.size());
  for (const Field& f : fields.fields) types.push_back(&f.ty);
  return types;
}

Result<TokenStream> generate_fields_are_trait(const DeriveItem& item, const Variant* variant,
                                              TokenStream trait_path) {
  MC_TRY(Fields fields, get_fields(item, variant));
  // The field types keep their source spans, so an unsatisfied bound is reported at the field.
  std::vector<TokenStream> field_types;
  field_types.reserve(fields.fields.size());
  for (Field& f : fields.fields) field_types.push_back(std::move(f.ty));
  TokenStream generics = impl_generics(item.generics);
  TokenStream where = where_clause(item.generics.where_clause);
  return quote(
      "#( const _: fn() = || { #[allow(clippy::missing_const_for_fn)] "
      "#[allow(clippy::multiple_bound_locations)] #[doc(hidden)] "
      "fn check #impl_generics () #where_clause { fn assert_impl<T: #trait_path>() {} "
      "assert_impl::< #field_ty >(); } }; )*",
      {{"impl_generics", generics},
       {"where_clause", where},
       {"trait_path", trait_path},
       {"field_ty", field_types}});
}

}  // namespace memcraft
