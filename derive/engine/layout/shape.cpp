#include "layout/shape.h"

#include <utility>

#include "base/text.h"
#include "base/vec.h"
#include "syntax/fresh_name.h"
#include "syntax/generics.h"
#include "syntax/self_mentions.h"
#include "tokens/quote.h"

namespace memcraft {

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

Vec<const TokenSlice*> get_field_types(const Fields& fields) {
  Vec<const TokenSlice*> types;
  types.reserve(fields.fields.size());
  for (const Field& f : fields.fields) types.push_back(&f.ty);
  return types;
}

namespace {

// The item's type as generated code outside the impl names it.
TokenStream self_type(const DeriveItem& item) {
  TokenStream out{item.name};
  extend(out, ty_generics(item.generics));
  return out;
}

// Whether `Self` inside the group at `in[i]` may mean something other than the item: a block
// that defines an impl of its own, and a macro's arguments (which the driver refuses to hold a
// `Self`). Such a group is kept as written.
bool keeps_own_self(TokenSlice in, std::size_t i) {
  if (in[i].is_group(Delimiter::Brace) && block_defines_items(in[i].stream)) return true;
  return is_macro_arguments(in, i);
}

// Without recursion: field types nest as deep as the input does. A group is rebuilt once its
// contents are done; the outermost level appends to `top` itself.
void append_replacing_self(TokenStream& top, TokenSlice tokens, TokenSlice self) {
  struct Frame {
    TokenSlice in;
    std::size_t index;
    TokenStream out;
  };
  Vec<Frame, ArenaBytes> frames;
  frames.push_back(Frame{tokens, 0, std::move(top)});
  while (true) {
    Frame& f = frames.back();
    if (f.index == f.in.size()) {
      if (frames.size() == 1) break;
      TokenStream done = std::move(f.out);
      frames.pop_back();
      Frame& parent = frames.back();
      const TokenTree& g = parent.in[parent.index - 1];
      parent.out.push_back(TokenTree::group(g.delimiter, done, g.span, g.open, g.close));
      continue;
    }
    TokenSlice in = f.in;
    const std::size_t i = f.index++;
    const TokenTree& t = in[i];
    if (t.is_group() && keeps_own_self(in, i)) {
      f.out.push_back(t);
    } else if (t.is_group()) {
      frames.push_back(Frame{t.stream, 0, {}});  // `f` is not used past here
    } else if (t.is_ident("Self")) {
      // `Self::X` needs the qualified form (`S<T>::X` is not a path in an expression).
      const bool path_follows = i + 2 < in.size() && in[i + 1].is_punct(':') &&
                                in[i + 1].spacing == Spacing::Joint && in[i + 2].is_punct(':');
      if (path_follows) f.out.push_back(TokenTree::punct('<', Spacing::Alone, t.span));
      for (TokenTree s : self) {
        if (s.span == kCallSite) s.span = t.span;
        f.out.push_back(s);
      }
      if (path_follows) f.out.push_back(TokenTree::punct('>', Spacing::Alone, t.span));
    } else {
      f.out.push_back(t);
    }
  }
  top = std::move(frames.back().out);
}

}  // namespace

TokenStream replace_self(TokenSlice tokens, const DeriveItem& item) {
  TokenStream out;
  out.reserve(tokens.size());
  append_replacing_self(out, tokens, self_type(item));
  return out;
}

namespace {

bool names_self(TokenSlice tokens) {
  return any_token(tokens, [](const TokenTree& t) { return t.is_ident("Self"); });
}

}  // namespace

TokenSlice replace_self_if_any(TokenSlice tokens, const DeriveItem& item) {
  return names_self(tokens) ? frozen(replace_self(tokens, item)) : tokens;
}

}  // namespace memcraft
