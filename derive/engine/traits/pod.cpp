#include "traits/pod.h"

#include "base/derives.h"
#include "checks/field_obligations.h"
#include "checks/padding.h"
#include "front/crate_path.h"
#include "layout/packing.h"
#include "layout/shape.h"

namespace memcraft {

Result<TokenStream> Pod::ident(const DeriveItem& /*item*/, TokenSlice crate_path) {
  return crate_item_path(crate_path, runtime_trait(MEMCRAFT_POD));
}

Status Pod::check_attributes(const DeriveItem& /*body*/, const Vec<Attribute>& attributes) {
  MC_TRY(Representation repr, get_repr(attributes));
  if (repr.repr.kind == ReprKind::C || repr.repr.kind == ReprKind::Transparent) return ok_status();
  return SpannedError::call_site("Pod requires the type to be #[repr(C)] or #[repr(transparent)]");
}

Result<TokenStream> Pod::asserts(const DeriveItem& item, TokenSlice crate_path,
                                 TokenSlice trait_path) {
  MC_TRY(Representation repr, get_repr(item.attrs));
  MC_CHECK(check_no_generics_unless_packed(item, repr, "Pod"));
  switch (item.kind) {
    case ItemKind::Struct:
      break;
    case ItemKind::Enum:
      return SpannedError::call_site("Deriving Pod is not supported for enums");
    case ItemKind::Union:
      return SpannedError::call_site("Deriving Pod is not supported for unions");
  }
  if (padding_assertion_checks_fields(item, repr))
    return generate_assert_no_padding(item, nullptr, "Pod", crate_path, PartsBound::Pod);
  return generate_field_obligations(item, get_field_types(item.fields), FieldTrait::Pod, trait_path,
                                    crate_path);
}

}  // namespace memcraft
