// `#[derive(CheckedBitPattern)]`: a companion "bits" type with every bit pattern valid, and a
// run-time check of whether a value of it is a valid value of the item.
#pragma once

#include "base/vec.h"

#include "driver/derivable.h"
#include "layout/discriminant.h"

namespace memcraft {

struct CheckedBitPattern : DerivableDefaults {
  static Result<TokenStream> ident(const DeriveItem& item, TokenSlice crate_path);
  // The layouts whose bytes can be described field by field, per item kind; unions refused.
  static Status check_attributes(const DeriveItem& body, const ItemFacts& facts);
  // No generic parameters; a struct's fields must be `CheckedBitPattern` themselves.
  static Result<TokenStream> asserts(const DeriveItem& item, const ItemFacts& facts,
                                     TokenSlice trait_path);
  // The bits type and its validation, for structs and both kinds of enums.
  static Result<ImplParts> trait_impl(const DeriveItem& item, const ItemFacts& facts);
};

// `#bits_name` struct with each field's bits type, its Debug impl, and a validation that checks
// the fields in order.
Result<ImplParts> generate_checked_bit_pattern_struct(const TokenTree& name, const Fields& fields,
                                                      const Representation& repr,
                                                      TokenSlice crate_path);
// Fieldless enums and enums with fields (an empty field list counts as fields).
Result<ImplParts> generate_checked_bit_pattern_enum(const DeriveItem& item,
                                                    const Vec<Variant>& variants,
                                                    const Representation& repr,
                                                    const EnumDiscriminants& discriminants,
                                                    TokenSlice crate_path);

// The `Debug` impl of a generated bits type, compiled out on spirv: the type's name and
// `fields`, each `(label, &value),`, through the runtime's `derive::debug_fields`.
TokenStream bits_debug_impl(TokenSlice name, TokenSlice fields, bool non_exhaustive,
                            TokenSlice crate_path);

// The doc string every generated bits type carries.
TokenTree generated_doc();

// Under a crate path of the user's, the tag type of a `#[repr(C)]` enum's bits comes from that
// path's `derive::EnumTagIntegerBytes`, which a module standing in for the runtime could make
// any type: a constant that requires it to be one of core's integers (through a trait of its
// own block, which nothing outside can implement) of `measured`'s size. Then the validity
// test's comparisons with the discriminants' literals are the integers' own.
TokenStream assert_tag_is_an_integer(TokenSlice tag_type, TokenSlice measured);

// `unsafe impl`s of `Zeroable` and `AnyBitPattern` for a generated bits type, whose parts are all
// `CheckedBitPattern::Bits` (which the trait requires to be `AnyBitPattern`) or integers: written
// out rather than derived, so that a field type without `CheckedBitPattern` is reported once, at
// the field, and not again by the bits type's own checks.
TokenStream bits_impls(TokenSlice bits_name, TokenSlice crate_path);

}  // namespace memcraft
