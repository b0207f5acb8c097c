// `#[derive(TransparentWrapper)]`: a `#[repr(transparent)]` struct wrapping one of its field
// types, named by `#[transparent(Type)]` or by the struct's only field.
#pragma once

#include "base/option.h"
#include "base/vec.h"

#include "driver/derivable.h"

namespace memcraft {

struct TransparentWrapper : DerivableDefaults {
  // `#crate::TransparentWrapper<#wrapped>`; structs only.
  static Result<TokenStream> ident(const DeriveItem& item, TokenSlice crate_path);
  static Status check_attributes(const DeriveItem& body, const ItemFacts& facts);
  // The compiler proves the other fields zero-sized, of alignment 1, and `Zeroable`.
  static Result<TokenStream> asserts(const DeriveItem& item, const ItemFacts& facts,
                                     TokenSlice trait_path);
  // The impl keeps only the user's predicates.
  static bool requires_where_clause() { return false; }
};

struct WrappedType {
  TokenStream ty;
  bool is_explicit = false;  // named by `#[transparent(Type)]` rather than the only field
};

// The type written in the first `#[transparent(...)]` whose contents are one type.
Option<WrappedType> get_wrapped_type(const Vec<Attribute>& attributes, const Fields& fields);
Option<TokenStream> get_type_from_simple_attr(const Vec<Attribute>& attributes, const char* name);
// A leading group (of any delimiter) is looked into, and must be all there is.
Option<TokenStream> get_wrapped_type_from_stream(TokenSlice tokens);

}  // namespace memcraft
