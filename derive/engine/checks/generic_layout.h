// How Pod and NoUninit prove a generic struct free of padding, where today's checks (which name
// the item's concrete type) cannot stand:
// - lifetimes only: the ordinary checks of the item with `'static` for each lifetime (lifetimes
//   change no layout), and the impl bounded by `'a: 'static`;
// - one element type `E` throughout: every field `E`, an array of it nested to any depth, a
//   struct derived as such a run of it, or a zero-sized marker. The compiler proves each field
//   `#crate::derive::RunOf<E, _>` at the definition, and the struct gets that impl in turn;
// - `#[memcraft(instances(...))]`: for each listed type, the checks of a concrete struct and
//   an impl of its own;
// - anything else is refused at the definition, at the first field that breaks the run.
#pragma once

#include "base/vec.h"
#include "checks/field_obligations.h"
#include "driver/derivable.h"
#include "layout/repr.h"
#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

enum class GenericLayoutKind { Ordinary, LifetimesOnly, Homogeneous, Instances };

struct GenericLayout {
  GenericLayoutKind kind = GenericLayoutKind::Ordinary;
  // LifetimesOnly: the item with `'static` for every lifetime and no generics, named as the
  // type `#name<'static, ...>` (an invisible group), for the ordinary checks.
  Option<DeriveItem> concrete;
  // Homogeneous: the element type, and the field types the compiler must prove runs of it (a
  // field written as the element itself needs no proof).
  TokenStream element;
  Vec<TokenStream> run_fields;
  // Instances: the listed types.
  Vec<TokenSlice> instances;
};

// Which proof the struct gets, or the refusal. `trait_name` is `Pod` or `NoUninit`; an item
// without generic parameters, a completely packed one and an enum without instances keep their
// ordinary path (an enum with generic parameters is refused there as before).
Result<GenericLayout> plan_generic_layout(const DeriveItem& item, const Representation& repr,
                                          const Vec<TokenSlice>& instances, TokenSlice crate_path,
                                          const char* trait_name);

// The field types whose `Pod` a homogeneous struct's check must still prove: an array of a type
// parameter (nested to any depth) is `Pod` by the runtime's impl wherever the parameter is, which
// the impl's where clause says, so it proves nothing and is left out.
Vec<const TokenSlice*> pod_types_to_check(const DeriveItem& item);

// Homogeneous: `const _: () = { fn check #impl_generics () #where_clause {
// #crate::derive::runs_N::<E, F1, ..., _, ...>(); } };` (nothing when no field needs a proof),
// and `unsafe impl #impl_generics #crate::derive::RunOf<E, #crate::derive::Derived> for #name
// #ty_generics #where_clause {}`.
TokenStream generate_run_proof(const DeriveItem& item, const GenericLayout& layout,
                               TokenSlice crate_path);

// Instances: for each listed type `I`, a constant that requires `trait_path` of every field of
// `I` and compares `I`'s size with the sum of its fields' sizes, the fields' types inferred by
// the compiler from `I` itself (`|mut s: I| s.a`), spanned at `I` in the attribute.
TokenStream generate_instance_checks(const DeriveItem& item, const GenericLayout& layout,
                                     const char* trait_name, TokenSlice trait_path);

// What the derived impl needs for the plan: each instance's impl (replacing the generic one),
// or the predicates `'a: 'static` for the lifetimes (the traits require `'static`).
Result<ImplParts> generic_layout_impl_parts(const DeriveItem& item,
                                            const Vec<TokenSlice>& instances,
                                            TokenSlice trait_path);

}  // namespace memcraft
