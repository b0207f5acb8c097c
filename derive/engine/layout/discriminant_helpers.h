// Generated code that names an enum's tag type.
#pragma once

#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

struct EnumDiscriminant {
  TokenStream type;               // the tag's integer type, as generated code names it
  TokenStream extra_definitions;  // items the type refers to (the discriminant enum), or none
};

// For an enum whose layout kind is C, Integer or CWithInteger.
Result<EnumDiscriminant> get_enum_discriminant(const DeriveItem& item, const TokenStream& crate_path);
// `#repr_attr #[allow(dead_code)] enum #nameDiscriminant { #( #variant , )* }`; fails (never
// aborts) for a layout kind it has no tag for (Unspecified, Transparent).
Result<TokenStream> generate_enum_discriminant(const DeriveItem& item);

// `#name` followed by `suffix`, one identifier with the given span.
TokenTree suffixed_ident(const TokenTree& name, const char* suffix, SpanId span);

}  // namespace memcraft
