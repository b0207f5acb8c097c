// The parsed item a derive is attached to. Nodes keep the tokens they were parsed from (with
// any invisible groups as they arrived), so printing is lossless and every node knows its spans.
// They are views: of the request's own tokens wherever those lie in one run, as nearly all do,
// or of a copy in the request's arena; either lives as long as the request.
#pragma once

#include "base/option.h"
#include "base/text.h"
#include "base/vec.h"
#include "tokens/token.h"

namespace memcraft {

enum class AttrStyle : std::uint8_t { Outer, Inner };
enum class AttrForm : std::uint8_t { Path, List, NameValue };

struct Attribute {
  AttrStyle style = AttrStyle::Outer;
  TokenSlice tokens;  // the whole attribute as written: `#`, (`!`,) and the bracket group
  TokenSlice path;    // the path tokens (`repr`, `a::b`), invisible groups looked through
  AttrForm form = AttrForm::Path;
  TokenTree args;    // List: the delimited group after the path (any delimiter)
  TokenSlice value;  // NameValue: the expression after `=`, as written

  // The path is exactly the one identifier `name` (no leading `::`, one segment).
  bool is(const char* name) const;
};

enum class GenericParamKind : std::uint8_t { Lifetime, Type, Const };

struct GenericParam {
  GenericParamKind kind = GenericParamKind::Type;
  Vec<Attribute> attrs;
  TokenSlice name;    // `T`, `N`, or for a lifetime the joint `'` and the ident
  TokenSlice bounds;  // after `:` (lifetime and type parameters), empty when none
  bool has_colon = false;
  TokenSlice ty;             // const parameters: the type after `:`
  TokenSlice default_value;  // after `=`, empty when none
  TokenSlice tokens;         // the whole parameter as written
};

struct WhereClause {
  TokenTree where_token;       // the `where` keyword (call site when we made it)
  Vec<TokenSlice> predicates;  // each predicate's tokens, without the separating commas
};

struct Generics {
  Vec<GenericParam> params;
  Option<WhereClause> where_clause;
  // Whether the driver bounded every type parameter by the derived trait in `where_clause`.
  bool params_have_trait = false;

  bool empty() const { return params.empty(); }
};

struct Field {
  Vec<Attribute> attrs;
  TokenSlice vis;          // as written, empty when private
  Option<TokenTree> name;  // absent for tuple fields
  TokenSlice ty;           // the type as written
};

enum class FieldsForm : std::uint8_t { Named, Tuple, Unit };

struct Fields {
  FieldsForm form = FieldsForm::Unit;
  Vec<Field> fields;
};

struct Variant {
  Vec<Attribute> attrs;
  TokenTree name;
  Fields fields;
  Option<TokenSlice> discriminant;  // the expression after `=`, as written
  TokenSlice tokens;                // the whole variant as written
};

enum class ItemKind : std::uint8_t { Struct, Enum, Union };

struct DeriveItem {
  Vec<Attribute> attrs;  // outer attributes in source order
  TokenSlice vis;
  ItemKind kind = ItemKind::Struct;
  TokenTree name;
  Generics generics;
  Fields fields;                  // struct and union (a union's are named)
  Vec<Variant> variants;          // enum
  SpanId first_span = kCallSite;  // the item's first token
  SpanId last_span = kCallSite;   // the item's last token
};

}  // namespace memcraft
