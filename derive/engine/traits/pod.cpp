/*
 * Turns an item's shape and representation into the parts of a `Pod` expansion: the trait path, a
 * verdict on the representation, the compile-time checks and the impl. Checks and impl both start
 * from `facts.instances`, so a change in how one reads them has to suit the other. The generic
 * layout plan decides which checks are emitted, and an ordinary item falls through to either a
 * padding check or a field check.
 */
#include "traits/pod.h"

#include "base/derives.h"
#include "checks/field_obligations.h"
#include "checks/generic_layout.h"
#include "checks/padding.h"
#include "driver/crate_path.h"
#include "layout/packing.h"
#include "layout/shape.h"

namespace memcraft {

Result<TokenStream> Pod::ident(const DeriveItem& /*item*/, TokenSlice crate_path) {
  return crate_item_path(crate_path, runtime_trait(MEMCRAFT_POD));
}

Status Pod::check_attributes(const DeriveItem& /*body*/, const ItemFacts& facts) {
  MC_TRY(Representation repr, facts.repr);
  if (repr.repr.kind == ReprKind::C || repr.repr.kind == ReprKind::Transparent) return ok_status();
  return SpannedError::call_site("Pod requires the type to be #[repr(C)] or #[repr(transparent)]");
}

Result<TokenStream> Pod::asserts(const DeriveItem& item, const ItemFacts& facts,
                                 TokenSlice trait_path) {
  const TokenSlice crate_path = facts.crate_path;
  MC_TRY(Representation repr, facts.repr);
  MC_TRY(Vec<TokenSlice> instances, facts.instances);
  MC_TRY(GenericLayout layout, plan_generic_layout(item, repr, instances, crate_path, "Pod"));
  // Runs before the kind switch, so `#[repr(C)] enum E<T> { A(T) }` is refused for its `T`, while
  // `#[repr(C)] enum E { A }` gets the enum message.
  if (layout.kind == GenericLayoutKind::Ordinary)
    MC_TRY_STATUS(check_no_generics_unless_packed(item, repr, "Pod"));
  switch (item.kind) {
    case ItemKind::Struct:
      break;
    case ItemKind::Enum:
      return SpannedError::call_site("Deriving Pod is not supported for enums");
    case ItemKind::Union:
      return SpannedError::call_site("Deriving Pod is not supported for unions");
  }
  switch (layout.kind) {
    case GenericLayoutKind::LifetimesOnly:
      // The check is made on `concrete` instead of the item; it is dereferenced for this layout
      // kind alone.
      return generate_assert_no_padding(*layout.concrete, nullptr, "Pod", crate_path,
                                        PartsBound::Pod);
    case GenericLayoutKind::Instances:
      return generate_instance_checks(item, layout, "Pod", trait_path);
    case GenericLayoutKind::Homogeneous: {
      TokenStream out = generate_field_obligations(item, pod_types_to_check(item), FieldTrait::Pod,
                                                   trait_path, crate_path);
      extend(out, generate_run_proof(item, layout, crate_path));
      return out;
    }
    case GenericLayoutKind::Ordinary:
      break;
  }
  // `#[repr(C, packed(2))]` takes this path and `#[repr(C, packed)]` the one below, where only the
  // field types are left to prove.
  if (padding_assertion_checks_fields(item, repr))
    return generate_assert_no_padding(item, nullptr, "Pod", crate_path, PartsBound::Pod);
  return generate_field_obligations(item, get_field_types(item.fields), FieldTrait::Pod, trait_path,
                                    crate_path);
}

Result<ImplParts> Pod::trait_impl(const DeriveItem& item, const ItemFacts& facts) {
  const TokenSlice crate_path = facts.crate_path;
  MC_TRY(TokenStream trait_path, ident(item, crate_path));
  MC_TRY(Vec<TokenSlice> instances, facts.instances);
  return generic_layout_impl_parts(item, instances, trait_path);
}

}  // namespace memcraft
