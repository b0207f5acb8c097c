/*
 * Answers questions about the shape of a parsed item, failing at the call site when the item's
 * kind does not fit. The pointers handed out refer into the item, variant or Fields passed in,
 * which must outlive them.
 */
#include "layout/shape.h"

#include "base/vec.h"

namespace memcraft {

// `variant` matters for enums only; an enum with a null one leaves the switch and reaches the
// error.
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

// Each pass strips one layer: `[[u8; 4]; 2]` becomes `[u8; 4]`, then `u8`. A type of several
// tokens, such as `&[u8; 4]`, is returned unchanged.
TokenSlice get_array_element(TokenSlice ty) {
  while (ty.size() == 1 && ty[0].is_group()) {
    const TokenTree& g = ty[0];
    if (g.is_group(Delimiter::None)) {
      ty = g.stream;
      continue;
    }
    if (!g.is_group(Delimiter::Bracket)) break;
    std::size_t semi = g.stream.size();
    // Only this level is scanned: an inner array's `;` sits inside its own group.
    for (std::size_t i = 0; i < g.stream.size(); ++i)
      if (g.stream[i].is_punct(';')) {
        semi = i;
        break;
      }
    if (semi == g.stream.size() || semi == 0) break;  // a slice, not an array
    ty = TokenSlice(g.stream.data(), semi);
  }
  return ty;
}

Vec<const TokenSlice*> get_field_types(const Fields& fields) {
  Vec<const TokenSlice*> types;
  types.reserve(fields.fields.size());
  for (const Field& f : fields.fields) types.push_back(&f.ty);
  return types;
}

}  // namespace memcraft
