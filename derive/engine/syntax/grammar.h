// The productions of Rust's item syntax that derive input can hold, over a Cursor.
//
// The compiler has parsed the item already, so the grammar's job is to find where each piece
// ends (a type, a bound list, a discriminant expression) and to keep its tokens; it checks as
// much as it must to do that exactly, and answers any other token sequence with an error.
// Recursion goes through type(), bounds() and bound(), which count their depth; past a modest
// depth they stop descending and measure the rest of the type without recursion (skim_type), so
// the native stack a parse needs is bounded whatever the nesting.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/text.h"
#include "base/vec.h"
#include "syntax/cursor.h"
#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

enum class PathStyle : std::uint8_t {
  Attribute,  // `a::b`, any identifier (`#[unsafe(no_mangle)]`)
  Module,     // `a::b`: visibilities and crate paths
  Type,       // segments take `<...>` and `(...) -> R` directly
  Expr,       // segments take `::<...>` only
};

class Grammar {
 public:
  // Items (parser.cpp).
  Status item(Cursor& c, DeriveItem& out);
  Status attributes(Cursor& c, Vec<Attribute>* out);
  Status visibility(Cursor& c, TokenSlice& out);

  // Types, paths, bounds and generics (grammar_types.cpp).
  Status type(Cursor& c, bool allow_plus = true) { return type_with_shape(c, allow_plus, nullptr); }
  Status path(Cursor& c, PathStyle style) { return path_with_shape(c, style, nullptr); }
  // `+`-separated bounds, possibly none, possibly with a trailing `+`.
  Status bounds(Cursor& c);
  // At `<`: generic parameters up to the closing `>`.
  Status generic_params(Cursor& c, Vec<GenericParam>* out);
  // Predicates separated by commas, up to the end, a `;` or a brace group.
  Status where_predicates(Cursor& c, Vec<TokenSlice>* out);

  // Expressions (grammar_expr.cpp): one expression, up to a top-level `,` or the end.
  Status expression(Cursor& c);

 private:
  struct PathShape {
    int segments = 0;
    bool leading_colons = false;
    bool has_args = false;
    bool paren_args = false;
  };

  Status fields(Cursor& c, Fields& out);
  Status variants(Cursor& c, Vec<Variant>& out);
  Status struct_body(Cursor& c, DeriveItem& out);
  Status where_clause(Cursor& c, Generics& out);
  Status attribute_meta(Cursor& c, Attribute& out);

  // `simple`, when given, is set when the type is one plain segment (`Item`, `Item<'a>`), which
  // in generic arguments may begin a binding (`Item = T`) or a constraint (`Item: Copy`).
  Status type_with_shape(Cursor& c, bool allow_plus, bool* simple);
  Status path_type(Cursor& c, bool allow_plus, bool* simple);
  Status paren_type(Cursor& c, bool allow_plus);
  Status array_type(Cursor& c);
  Status fn_pointer(Cursor& c);
  Status trait_object(Cursor& c, bool allow_plus);
  Status path_with_shape(Cursor& c, PathStyle style, PathShape* shape);
  // `<T as Tr>::A`, `<T>::A`.
  Status qualified_path(Cursor& c, PathStyle style);
  // At `<`: generic arguments up to the closing `>`.
  Status generic_args(Cursor& c);
  Status generic_arg(Cursor& c, bool allow_binding);
  Status paren_args(Cursor& c);
  // An optional `-> Type` (fn pointers, `Fn(A) -> B` bounds).
  Status return_type(Cursor& c);
  Status bound(Cursor& c);
  Status for_binder(Cursor& c);
  Status generic_param(Cursor& c, GenericParam& out);
  Status lifetime_bounds(Cursor& c);
  Status where_predicate(Cursor& c);

  // Consumes a type (or, with `allow_plus`, a bound list) without descending into it: groups
  // are already delimited, and `<...>` is counted. It ends where the productions that call type()
  // and bounds() expect the next token. `simple` as for type_with_shape().
  Status skim_type(Cursor& c, bool allow_plus, bool* simple);

  Status operand_word(Cursor& c, bool& operand, bool& after_let);
  Status operand_punct(Cursor& c, bool& operand, bool after_let);
  Status closure(Cursor& c);
  Status pattern(Cursor& c);

  // Recursion depth below which the grammar descends into types.
  static constexpr int kDescendDepth = 48;
  int depth_ = 0;
  // `<` open around the cursor (generic arguments and parameters, qualified paths).
  std::size_t angles_ = 0;
};

// Shared by the grammar's files.
bool at_lifetime(const Cursor& c, std::size_t n = 0);
bool at_path_separator(const Cursor& c, std::size_t n = 0);
bool at_group(const Cursor& c, Delimiter d, std::size_t n = 0);
// A `:` that is not the start of `::`.
bool at_single_colon(const Cursor& c, std::size_t n = 0);
// A keyword in every edition, so never a name.
bool is_reserved_word(StringView word);
// An identifier that can name an item, a field, a variant or a parameter.
bool at_name(const Cursor& c);
SpannedError expected(const Cursor& c, const char* what);
// Fails unless the cursor is at the end.
Status finish(const Cursor& c);

}  // namespace memcraft
