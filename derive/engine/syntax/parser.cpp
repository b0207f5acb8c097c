// Items, their attributes, visibilities, fields and variants; the parser's entry points.
#include "syntax/parser.h"

#include "syntax/grammar.h"

namespace memcraft {
namespace {

// Group nesting is bounded once, here, without recursion: the wire decoder bounds what the
// compiler hands over, but types and predicates also come lexed from helper attributes.
Status check_nesting(TokenSlice tokens) {
  // A group stream being walked and the index of its next token. The stream is pointed to, not
  // copied; `tokens` and the trees inside it outlive the walk.
  struct Frame {
    const TokenSlice* stream;
    std::size_t index;
  };
  Vec<Frame, ArenaBytes> frames{{&tokens, 0}};
  while (!frames.empty()) {
    Frame& f = frames.back();
    if (f.index == f.stream->size()) {
      frames.pop_back();
      continue;
    }
    // The index moves on before a group is entered, so the parent resumes behind that group once
    // the child frame is popped.
    const TokenTree& t = (*f.stream)[f.index++];
    if (!t.is_group()) continue;
    // The outermost stream is itself a frame, so `frames.size()` is one more than the groups now
    // open. With a limit of 2, a third nested group finds three frames and fails; exactly
    // `kMaxNesting` levels pass.
    if (frames.size() > kMaxNesting) return nesting_too_deep(t.first_span());
    frames.push_back(Frame{&t.stream, 0});  // `f` is not used past here
  }
  return ok_status();
}

// `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`; otherwise the group after `pub` is
// a tuple field's type: `pub (u8, u16)`.
bool is_restriction(const TokenTree& group) {
  Cursor inner(group);
  const TokenTree* first = inner.peek();
  // `pub ()` is a public tuple field of unit type.
  if (!first) return false;
  if (is_word(first, "in")) return true;
  // The keyword has to stand alone: in `pub (crate::A)` more tokens follow, so the group is a
  // type.
  return (is_word(first, "crate") || is_word(first, "self") || is_word(first, "super")) &&
         !inner.peek(1);
}

}  // namespace

// With a null `out` the attributes are checked and dropped, as for the parameters of a function
// pointer. No attribute at all is a success.
Status Grammar::attributes(Cursor& c, Vec<Attribute>* out) {
  while (c.peek_punct('#')) {
    Cursor::Mark start = c.mark();
    c.next();
    Attribute attr;
    if (c.peek_punct('!')) {  // never on derive input, but harmless
      c.next();
      attr.style = AttrStyle::Inner;
    }
    if (!at_group(c, Delimiter::Bracket)) return expected(c, "`[`");
    Cursor inner(c.next());
    MC_TRY_STATUS(attribute_meta(inner, attr));
    if (out) {
      // The bracket group is already consumed here, so the slice reaches from `#` to its end.
      attr.tokens = c.tokens_since(start);
      out->push_back(std::move(attr));
    }
  }
  return ok_status();
}

Status Grammar::attribute_meta(Cursor& c, Attribute& out) {
  // `#[$m:meta]` puts the whole content in an invisible group; the cursor reads through it.
  Cursor::Mark start = c.mark();
  MC_TRY_STATUS(path(c, PathStyle::Attribute));
  out.path = c.flat_tokens_since(start);
  const TokenTree* t = c.peek();
  if (!t) {
    out.form = AttrForm::Path;
    return ok_status();
  }
  if (t->is_group()) {
    out.form = AttrForm::List;
    out.args = c.next();
    // Nothing may follow the argument group: `#[a(b) c]` is an error.
    return finish(c);
  }
  if (t->is_punct('=')) {
    c.next();
    // `#[a = ]` is refused here. Any other value is taken to the end of the brackets without being
    // parsed.
    if (c.at_end()) return expected(c, "expression");
    out.form = AttrForm::NameValue;
    Cursor::Mark value = c.mark();
    while (!c.at_end()) c.next();
    out.value = c.tokens_since(value);
    return ok_status();
  }
  return expected(c, "`(`, `[`, `{`, `=` or the end of the attribute");
}

// Having no visibility is a success with an empty slice, so callers need not look first.
Status Grammar::visibility(Cursor& c, TokenSlice& out) {
  Cursor::Mark start = c.mark();
  if (c.peek_ident("pub")) {
    c.next();
    const TokenTree* group = c.peek();
    // A group that is no restriction stays unread: in `struct S(pub (u8, u16));` it becomes the
    // field's type.
    if (group && group->is_group(Delimiter::Parenthesis) && is_restriction(*group)) {
      c.next();
      Cursor inner(*group);
      // Just the `in` form still needs its path checked; `is_restriction` has already seen the
      // whole of `(crate)`, `(self)` and `(super)`.
      if (inner.peek_ident("in")) {
        inner.next();
        MC_TRY_STATUS(path(inner, PathStyle::Module));
        MC_TRY_STATUS(finish(inner));
      }
    }
  }
  // An empty `$v:vis` is an empty invisible group: it belongs to the visibility.
  c.skip_empty_groups();
  out = c.tokens_since(start);
  return ok_status();
}

Status Grammar::item(Cursor& c, DeriveItem& out) {
  MC_TRY_STATUS(attributes(c, &out.attrs));
  MC_TRY_STATUS(visibility(c, out.vis));
  if (c.peek_ident("struct")) {
    out.kind = ItemKind::Struct;
  } else if (c.peek_ident("enum")) {
    out.kind = ItemKind::Enum;
  } else if (c.peek_ident("union")) {
    out.kind = ItemKind::Union;
  } else {
    return expected(c, "`struct`, `enum` or `union`");
  }
  c.next();
  if (!at_name(c)) return expected(c, "identifier");
  out.name = c.next();
  if (c.peek_punct('<')) MC_TRY_STATUS(generic_params(c, &out.generics.params));
  // A struct is handled apart because its `where` may come before a brace body or after a tuple
  // body; an enum or union has one place for it.
  if (out.kind == ItemKind::Struct) {
    MC_TRY_STATUS(struct_body(c, out));
  } else {
    if (c.peek_ident("where")) MC_TRY_STATUS(where_clause(c, out.generics));
    // `variants` and `fields` take the next token as their group without looking, so it is tested
    // first.
    if (!at_group(c, Delimiter::Brace)) return expected(c, "`{`");
    if (out.kind == ItemKind::Enum) {
      MC_TRY_STATUS(variants(c, out.variants));
    } else {
      MC_TRY_STATUS(fields(c, out.fields));
    }
  }
  return finish(c);
}

Status Grammar::struct_body(Cursor& c, DeriveItem& out) {
  if (c.peek_ident("where")) MC_TRY_STATUS(where_clause(c, out.generics));
  if (at_group(c, Delimiter::Brace)) return fields(c, out.fields);
  if (c.peek_punct(';')) {
    c.next();
    out.fields.form = FieldsForm::Unit;
    return ok_status();
  }
  // After a leading `where` a tuple body is refused. This also means the second `where_clause`
  // call below cannot replace a clause already stored.
  if (out.generics.where_clause) return expected(c, "`{` or `;`");
  if (!at_group(c, Delimiter::Parenthesis)) return expected(c, "`{`, `(` or `;`");
  MC_TRY_STATUS(fields(c, out.fields));
  if (c.peek_ident("where")) MC_TRY_STATUS(where_clause(c, out.generics));
  if (!c.peek_punct(';')) return expected(c, "`;`");
  c.next();
  return ok_status();
}

Status Grammar::where_clause(Cursor& c, Generics& out) {
  // Stored before any predicate is read, so a bare `where` still leaves a clause, with no
  // predicates, for `struct_body` to find.
  WhereClause& clause = out.where_clause.emplace();
  clause.where_token = c.next();
  return where_predicates(c, &clause.predicates);
}

// The caller has checked for a brace or parenthesis group, and the delimiter alone decides the
// form. `struct S {}` therefore gives `Named` with no fields, not `Unit`.
Status Grammar::fields(Cursor& c, Fields& out) {
  const TokenTree& group = c.next();
  const bool named = group.is_group(Delimiter::Brace);
  out.form = named ? FieldsForm::Named : FieldsForm::Tuple;
  Cursor inner(group);
  while (!inner.at_end()) {
    Field field;
    MC_TRY_STATUS(attributes(inner, &field.attrs));
    MC_TRY_STATUS(visibility(inner, field.vis));
    if (named) {
      if (!at_name(inner)) return expected(inner, "identifier");
      field.name = inner.next();
      if (!at_single_colon(inner)) return expected(inner, "`:`");
      inner.next();
    }
    Cursor::Mark ty = inner.mark();
    MC_TRY_STATUS(type(inner));
    field.ty = inner.tokens_since(ty);
    out.fields.push_back(std::move(field));
    // Tested before and after the comma, so the last field may have one or not.
    if (inner.at_end()) break;
    if (!inner.peek_punct(',')) return expected(inner, "`,`");
    inner.next();
  }
  return ok_status();
}

Status Grammar::variants(Cursor& c, Vec<Variant>& out) {
  Cursor inner(c.next());
  while (!inner.at_end()) {
    Variant variant;
    // Marked before the attributes, so `tokens` keeps them and also the visibility that is
    // otherwise dropped.
    Cursor::Mark start = inner.mark();
    MC_TRY_STATUS(attributes(inner, &variant.attrs));
    // The compiler rejects a visibility here only after macro expansion, so a derive sees it.
    TokenSlice vis;
    MC_TRY_STATUS(visibility(inner, vis));
    if (!at_name(inner)) return expected(inner, "identifier");
    variant.name = inner.next();
    // With neither group the fields keep their default form, `Unit`. A discriminant may follow any
    // of the three forms, as in `A(u8) = 1`.
    if (at_group(inner, Delimiter::Brace) || at_group(inner, Delimiter::Parenthesis))
      MC_TRY_STATUS(fields(inner, variant.fields));
    if (inner.peek_punct('=')) {
      inner.next();
      Cursor::Mark value = inner.mark();
      MC_TRY_STATUS(expression(inner));
      variant.discriminant = inner.tokens_since(value);
    }
    variant.tokens = inner.tokens_since(start);
    out.push_back(std::move(variant));
    if (inner.at_end()) break;
    if (!inner.peek_punct(',')) return expected(inner, "`,`");
    inner.next();
  }
  return ok_status();
}

Result<DeriveItem> parse_derive_item(TokenSlice tokens) {
  // Runs before the grammar, which recurses into groups.
  MC_TRY_STATUS(check_nesting(tokens));
  Cursor c(tokens, kCallSite);
  Grammar grammar;
  DeriveItem item;
  MC_TRY_STATUS(grammar.item(c, item));
  // `front` and `back` need a non-empty slice; an empty one has already failed in `item`, which
  // requires a keyword and a name.
  item.first_span = tokens.front().first_span();
  item.last_span = tokens.back().last_span();
  return item;
}

Result<TokenStream> parse_type(TokenSlice tokens) {
  MC_TRY_STATUS(check_nesting(tokens));
  Cursor c(tokens, kCallSite);
  Grammar grammar;
  MC_TRY_STATUS(grammar.type(c));
  MC_TRY_STATUS(finish(c));
  // The grammar only checks; the result is the input tokens themselves.
  return tokens.to_stream();
}

Result<TokenStream> parse_path(TokenSlice tokens) {
  MC_TRY_STATUS(check_nesting(tokens));
  Cursor c(tokens, kCallSite);
  Grammar grammar;
  // The module style allows no generic arguments, so `a::b<T>` leaves `<` for `finish` to reject.
  MC_TRY_STATUS(grammar.path(c, PathStyle::Module));
  MC_TRY_STATUS(finish(c));
  return tokens.to_stream();
}

Result<Vec<TokenSlice>> parse_where_predicates(TokenSlice tokens) {
  MC_TRY_STATUS(check_nesting(tokens));
  Cursor c(tokens, kCallSite);
  Grammar grammar;
  Vec<TokenSlice> predicates;
  MC_TRY_STATUS(grammar.where_predicates(c, &predicates));
  // `where_predicates` also stops at `;` or `{`, which would end a clause inside an item; here
  // they are leftovers and an error. Empty input gives an empty list.
  MC_TRY_STATUS(finish(c));
  return predicates;
}

}  // namespace memcraft
