// Types, paths, bounds, generic parameters and where clauses.
#include "syntax/grammar.h"
#include "syntax/parser.h"

namespace memcraft {
namespace {

// One more level of `n`, for as long as it lives.
template <class N>
class Level {
 public:
  // The destructor undoes this on each way out, early error returns included. A copy would lower
  // the count a second time, so copying is deleted.
  explicit Level(N& n) : n_(n) { ++n_; }
  ~Level() { --n_; }
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

 private:
  N& n_;
};

// The end of input (null) is not a segment. An attribute path takes any identifier, keywords
// included, so `#[type]` passes. The other styles refuse reserved words except the four that may
// stand in a path.
bool accepts_segment(const TokenTree* t, PathStyle style) {
  if (!t || !t->is_ident()) return false;
  if (style == PathStyle::Attribute) return true;
  // `_` is an identifier token but names nothing (`crate = "_"` must not become `_::Trait`).
  if (style == PathStyle::Module && is_word(t, "_")) return false;
  return !is_reserved_word(t->text) || is_word(t, "self") || is_word(t, "Self") ||
         is_word(t, "super") || is_word(t, "crate");
}

// Looks `n` tokens ahead and consumes nothing. A yes means a bound may begin there, not that it
// parses; `bound` settles that. `bounds` ends its list on a no, so what follows a bound list must
// not pass this test.
bool can_start_bound(const Cursor& c, std::size_t n) {
  const TokenTree* t = c.peek(n);
  if (!t) return false;
  switch (t->kind) {
    case TokenKind::Ident:
      return accepts_segment(t, PathStyle::Type) || is_word(t, "for") || is_word(t, "const") ||
             is_word(t, "use");
    case TokenKind::Punct:
      // A lone `'` or `:` does not count: they must open a lifetime or a `::`, or the `:` of a
      // following clause would look like a bound.
      return t->ch == '?' || t->ch == '~' || t->ch == '!' || at_lifetime(c, n) ||
             at_path_separator(c, n);
    case TokenKind::Group:
      // `(?Sized)`, `[const] Tr`
      return t->delimiter == Delimiter::Parenthesis || t->delimiter == Delimiter::Bracket;
    case TokenKind::Literal:
    case TokenKind::Fragment:
      return false;
  }
  return false;
}

// Looks at one token, so `unsafe` or `extern` alone commits the caller to `fn_pointer`, which then
// reports a missing `fn`.
bool at_fn_pointer(const Cursor& c) {
  return c.peek_ident("fn") || c.peek_ident("unsafe") || c.peek_ident("extern");
}

// Two overlapping joint pairs, tokens 0-1 and 1-2, make the three dots of `...`.
bool at_variadic(const Cursor& c) { return c.peek_joint('.', '.') && c.peek_joint('.', '.', 1); }

}  // namespace

// Reads one type and leaves the cursor after it. `*simple` ends true just for a lone one-segment
// path, which `generic_arg` needs to tell `Item = u8` from a plain type. `allow_plus` says whether
// a following `+` belongs to this type or is left to the caller.
Status Grammar::type_with_shape(Cursor& c, bool allow_plus, bool* simple) {
  Level<int> level(depth_);
  // Cleared first, so the branches below that never touch it report false.
  if (simple) *simple = false;
  // Recursion stops here: past the limit `skim_type` takes over from the descent through nested
  // types.
  if (depth_ > kDescendDepth) {
    Cursor::Mark start = c.mark();
    MC_TRY_STATUS(skim_type(c, allow_plus, simple));
    // The skim can succeed without moving, as on an empty input; a type needs at least one token.
    if (c.mark() == start) return expected(c, "type");
    return ok_status();
  }
  if (c.invisible_group()) {
    // `$t:ty` and its kin: one complete type.
    Cursor inner = c.enter_invisible_group();
    // `finish` makes the type fill the group, and the `+` looked for next lies outside it, in the
    // surrounding tokens.
    MC_TRY_STATUS(type(inner));
    MC_TRY_STATUS(finish(inner));
    if (allow_plus && c.peek_punct('+')) {
      c.next();
      return bounds(c);
    }
    return ok_status();
  }
  const TokenTree* t = c.peek();
  if (!t) return expected(c, "type");
  switch (t->kind) {
    case TokenKind::Group:
      if (t->delimiter == Delimiter::Parenthesis) return paren_type(c, allow_plus);
      if (t->delimiter == Delimiter::Bracket) return array_type(c);
      return expected(c, "type");
    case TokenKind::Punct:
      switch (t->ch) {
        case '!':  // never
        case '_':
          c.next();
          return ok_status();
        // For `&'a mut T` this drops `&`, then the lifetime as two tokens (`'` and its
        // identifier), then `mut`. `&&T` needs no case of its own: the second `&` is read by the
        // recursive call.
        case '&':
          c.next();
          if (at_lifetime(c)) {
            c.next();
            c.next();
          }
          if (c.peek_ident("mut")) c.next();
          // No `+` under a reference or pointer: in `&A + B` the `+` stays unread, and the caller
          // accepts or rejects it.
          return type(c, false);
        case '*':
          c.next();
          if (!c.peek_ident("const") && !c.peek_ident("mut"))
            return expected(c, "`const` or `mut`");
          c.next();
          return type(c, false);
        case '<':
          // `allow_plus` is not passed on, so a `+` after `<T as A>::B` is left to the caller.
          return qualified_path(c, PathStyle::Type);
        case ':':
          if (at_path_separator(c)) return path_type(c, allow_plus, simple);
          return expected(c, "type");
        default:
          return expected(c, "type");
      }
    case TokenKind::Ident:
      if (is_word(t, "_")) {
        c.next();
        return ok_status();
      }
      // Most field types are one name before a `,` or the end (`u32`, `T`): a path of one
      // segment, read at once. No keyword that starts another kind of type is a segment.
      if (accepts_segment(t, PathStyle::Type) && (c.peek_punct(',', 1) || !c.peek(1))) {
        c.next();
        if (simple) *simple = true;
        return ok_status();
      }
      // Comes after the segment shortcut and before `path_type`, which would refuse these keywords
      // as path segments.
      if (at_fn_pointer(c)) return fn_pointer(c);
      if (is_word(t, "for") && c.peek_punct('<', 1)) {
        // The binder is shared by two kinds of type, so it is consumed before choosing: `for<'a>
        // fn(&'a u8)` goes to `fn_pointer`, `for<'a> Tr<'a>` to the path below.
        MC_TRY_STATUS(for_binder(c));
        if (at_fn_pointer(c)) return fn_pointer(c);
        // A higher-ranked trait object: `for<'a> Tr<'a> + Send`.
        MC_TRY_STATUS(path(c, PathStyle::Type));
        if (allow_plus && c.peek_punct('+')) {
          c.next();
          return bounds(c);
        }
        return ok_status();
      }
      if (is_word(t, "impl")) {
        c.next();
        return trait_object(c, allow_plus);
      }
      // In 2015 code `dyn` may still be a path (`dyn::Tr`).
      if (is_word(t, "dyn") && !at_path_separator(c, 1) && can_start_bound(c, 1)) {
        c.next();
        return trait_object(c, allow_plus);
      }
      return path_type(c, allow_plus, simple);
    case TokenKind::Literal:
    case TokenKind::Fragment:
      return expected(c, "type");
  }
  return expected(c, "type");
}

Status Grammar::path_type(Cursor& c, bool allow_plus, bool* simple) {
  PathShape shape;
  MC_TRY_STATUS(path_with_shape(c, PathStyle::Type, &shape));
  // A macro path carries no arguments, and the `!` counts only with a group behind it; otherwise
  // both tokens are left for the caller. The group's contents are not examined.
  if (!shape.has_args && !shape.paren_args && c.peek_punct('!')) {
    const TokenTree* body = c.peek(1);
    if (body && body->is_group()) {  // a macro type: `m!()`, `a::m![]`
      c.next();
      c.next();
      return ok_status();
    }
  }
  if (allow_plus && c.peek_punct('+')) {  // a bare trait object: `Tr + Send`
    c.next();
    return bounds(c);
  }
  // `has_args` does not matter here, so `Item<'a> = u8` can still be a binding, while `Fn(A)`,
  // `::Item` and `a::Item` cannot.
  if (simple) *simple = shape.segments == 1 && !shape.leading_colons && !shape.paren_args;
  return ok_status();
}

// The caller has seen the parenthesis. One type without a comma is a parenthesised type, and just
// that form may go on with `+`; a comma makes it a tuple.
Status Grammar::paren_type(Cursor& c, bool allow_plus) {
  Cursor inner(c.next());
  if (inner.at_end()) return ok_status();  // `()`
  MC_TRY_STATUS(type(inner));
  if (inner.at_end()) {
    // Parenthesised; it may be the first bound of a trait object: `(Tr) + Send`.
    if (allow_plus && c.peek_punct('+')) {
      c.next();
      return bounds(c);
    }
    return ok_status();
  }
  for (;;) {  // a tuple
    if (!inner.peek_punct(',')) return expected(inner, "`,` or `)`");
    inner.next();
    // Ending after a comma is fine, so `(A,)` and `(A, B,)` pass. `(A,,B)` fails in `type`, which
    // finds the second comma.
    if (inner.at_end()) return ok_status();
    MC_TRY_STATUS(type(inner));
    if (inner.at_end()) return ok_status();
  }
}

// `[]` fails in `type`. In `[T; N]` the length has to use up the rest of the group, which `finish`
// checks.
Status Grammar::array_type(Cursor& c) {
  Cursor inner(c.next());
  MC_TRY_STATUS(type(inner));
  if (inner.at_end()) return ok_status();  // a slice
  if (!inner.peek_punct(';')) return expected(inner, "`;` or `]`");
  inner.next();
  MC_TRY_STATUS(expression(inner));
  return finish(inner);
}

Status Grammar::fn_pointer(Cursor& c) {
  if (c.peek_ident("unsafe")) c.next();
  if (c.peek_ident("extern")) {
    c.next();
    // The ABI string is optional: `extern fn()` is accepted as well as `extern "C" fn()`.
    if (c.peek() && c.peek()->is_literal()) c.next();  // the ABI
  }
  if (!c.peek_ident("fn")) return expected(c, "`fn`");
  c.next();
  if (!at_group(c, Delimiter::Parenthesis)) return expected(c, "`(`");
  Cursor params(c.next());
  while (!params.at_end()) {
    MC_TRY_STATUS(attributes(params, nullptr));
    // A name: `x: u8`, `_: u8`, or a pattern the compiler rejects only after expansion
    // (`mut x: u8`, `&x: &u8`).
    std::size_t name = 0;
    // `name` is the number of tokens before a possible name: 0 for `x: u8`, 1 for `&x: &u8` or
    // `mut x: u8`, 2 for `&&x: &&u8`.
    if (params.peek_punct('&')) {
      name = params.peek_joint('&', '&') ? 2 : 1;
    } else if (params.peek_ident("mut")) {
      name = 1;
    }
    const TokenTree* word = params.peek(name);
    // Without a single colon after the word nothing is skipped, so `a::B` is read whole as a type.
    // `&mut T` stays a type too, because `mut` is reserved, and so does `&'a T`, whose token after
    // `&` is no identifier.
    if (word && word->is_ident() && !is_reserved_word(word->text) &&
        at_single_colon(params, name + 1)) {
      // Drops the prefix, the name and the colon: for `&x: &u8`, `name` is 1 and three tokens go,
      // leaving `&u8`.
      for (std::size_t i = 0; i < name + 2; ++i) params.next();
    }
    if (at_variadic(params)) {
      params.next();
      params.next();
      params.next();
    } else {
      MC_TRY_STATUS(type(params));
    }
    if (params.at_end()) break;
    if (!params.peek_punct(',')) return expected(params, "`,` or `)`");
    params.next();
  }
  return return_type(c);
}

Status Grammar::trait_object(Cursor& c, bool allow_plus) {
  // `bounds` is content with an empty list, so a bare `impl` has to be caught here.
  if (!can_start_bound(c, 0)) return expected(c, "trait bound");
  return allow_plus ? bounds(c) : bound(c);
}

// Adds to `*shape` without clearing it, so callers pass a fresh one. A path cannot end in `::`,
// since the loop then asks for another segment.
Status Grammar::path_with_shape(Cursor& c, PathStyle style, PathShape* shape) {
  PathShape local;
  PathShape& s = shape ? *shape : local;
  if (at_path_separator(c)) {
    c.next();
    c.next();
    s.leading_colons = true;
  }
  for (;;) {
    if (!accepts_segment(c.peek(), style)) return expected(c, "identifier");
    c.next();
    ++s.segments;
    // In a type `<` directly after a segment opens arguments. In the other styles it is left
    // alone; in an expression it may be a comparison.
    if (style == PathStyle::Type) {
      if (c.peek_punct('<')) {
        MC_TRY_STATUS(generic_args(c));
        s.has_args = true;
      } else if (at_group(c, Delimiter::Parenthesis)) {
        MC_TRY_STATUS(paren_args(c));
        s.paren_args = true;
      }
    }
    if (!at_path_separator(c)) return ok_status();
    // Offset 2 looks past both colons for the `<` of `a::<T>`. Module and attribute paths skip
    // this, consume the `::` and fail on `<` as no identifier.
    if ((style == PathStyle::Type || style == PathStyle::Expr) && c.peek_punct('<', 2)) {
      c.next();
      c.next();
      MC_TRY_STATUS(generic_args(c));
      s.has_args = true;
      if (!at_path_separator(c)) return ok_status();
    }
    c.next();
    c.next();
  }
}

// Covers `<T as Tr>::X` and `<T>::X`. The `::` is required because the bracketed part alone is not
// a type.
Status Grammar::qualified_path(Cursor& c, PathStyle style) {
  Level<std::size_t> angle(angles_);
  c.next();  // `<`
  MC_TRY_STATUS(type(c));
  if (c.peek_ident("as")) {
    c.next();
    MC_TRY_STATUS(path(c, PathStyle::Type));
  }
  if (!c.peek_punct('>')) return expected(c, "`>`");
  c.next();
  if (!at_path_separator(c)) return expected(c, "`::`");
  return path(c, style);
}

// The caller has seen `<`. An empty `<>` and a trailing comma both pass, as the `>` test heads the
// loop. In `Vec<Vec<u8>>` the inner call takes the first `>` and the outer one the second.
Status Grammar::generic_args(Cursor& c) {
  Level<std::size_t> angle(angles_);
  c.next();  // `<`
  for (;;) {
    // A `>` closes whatever its spacing: `>>`, `>=` and `>>=` arrive one char at a time.
    if (c.peek_punct('>')) {
      c.next();
      return ok_status();
    }
    MC_TRY_STATUS(generic_arg(c, true));
    if (c.peek_punct(',')) {
      c.next();
      continue;
    }
    if (!c.peek_punct('>')) return expected(c, "`,` or `>`");
  }
}

Status Grammar::generic_arg(Cursor& c, bool allow_binding) {
  if (c.invisible_group()) {  // a type, an expression or a literal fragment: one argument
    // Called just to step over the group; its contents are not parsed.
    c.enter_invisible_group();
    return ok_status();
  }
  if (at_lifetime(c)) {
    c.next();
    c.next();
    return ok_status();
  }
  const TokenTree* t = c.peek();
  if (!t) return expected(c, "generic argument");
  // Const arguments: `3`, `-1`, `{ N + 1 }`, `true`.
  if (t->is_literal() || t->is_group(Delimiter::Brace) || is_word(t, "true") ||
      is_word(t, "false")) {
    c.next();
    return ok_status();
  }
  if (t->is_punct('-') && c.peek(1) && c.peek(1)->is_literal()) {
    c.next();
    c.next();
    return ok_status();
  }
  bool simple = false;
  // Without `allow_binding` no flag is passed and `simple` stays false, so `A = B = C` stops at
  // the second `=`, which the caller rejects.
  MC_TRY_STATUS(type_with_shape(c, true, allow_binding ? &simple : nullptr));
  if (!simple) return ok_status();
  if (c.peek_punct('=')) {  // `Item = u8`
    c.next();
    return generic_arg(c, false);
  }
  if (at_single_colon(c)) {  // `Item: Copy`
    c.next();
    return bounds(c);
  }
  return ok_status();
}

// No arrow means no return type and nothing consumed. A `+` after the type is left over: in `Fn()
// -> A + Send` it continues the outer bounds.
Status Grammar::return_type(Cursor& c) {
  if (!c.peek_joint('-', '>')) return ok_status();
  c.next();
  c.next();
  return type(c, false);
}

Status Grammar::paren_args(Cursor& c) {
  Cursor inner(c.next());
  while (!inner.at_end()) {
    MC_TRY_STATUS(type(inner));
    if (inner.at_end()) break;
    if (!inner.peek_punct(',')) return expected(inner, "`,` or `)`");
    inner.next();
  }
  return return_type(c);
}

// Accepts no bounds at all (`T:`) and a trailing `+` (`T: A +`), since the loop test simply fails.
// For the same reason the skim needs no check that it moved.
Status Grammar::bounds(Cursor& c) {
  Level<int> level(depth_);
  if (depth_ > kDescendDepth) return skim_type(c, true, nullptr);
  while (can_start_bound(c, 0)) {
    MC_TRY_STATUS(bound(c));
    if (!c.peek_punct('+')) break;
    c.next();
  }
  return ok_status();
}

// Reads one bound and leaves any `+` to `bounds`. The steps follow the order in which the parts
// may be written, so moving one changes what is accepted.
Status Grammar::bound(Cursor& c) {
  Level<int> level(depth_);
  if (depth_ > kDescendDepth) return skim_type(c, false, nullptr);
  if (c.invisible_group()) {
    Cursor inner = c.enter_invisible_group();
    MC_TRY_STATUS(bound(inner));
    return finish(inner);
  }
  if (at_lifetime(c)) {
    c.next();
    c.next();
    return ok_status();
  }
  if (at_group(c, Delimiter::Parenthesis)) {
    Cursor inner(c.next());
    MC_TRY_STATUS(bound(inner));
    return finish(inner);
  }
  if (c.peek_ident("for") && c.peek_punct('<', 1)) MC_TRY_STATUS(for_binder(c));
  // Modifiers: `[const]`, `~const`, `const`, `async`, then `?` or `!`.
  if (at_group(c, Delimiter::Bracket)) c.next();
  if (c.peek_punct('~') && c.peek_ident("const", 1)) {
    c.next();
    c.next();
  } else if (c.peek_ident("const")) {
    c.next();
  }
  // `async` before `::` is not taken as a modifier but left for `path`.
  if (c.peek_ident("async") && !at_path_separator(c, 1)) c.next();
  if (c.peek_punct('?') || c.peek_punct('!')) c.next();
  // Tried a second time so that a binder may stand on either side of the modifiers.
  if (c.peek_ident("for") && c.peek_punct('<', 1)) MC_TRY_STATUS(for_binder(c));
  if (c.peek_ident("use") && c.peek_punct('<', 1)) {  // `use<'a, T>`
    c.next();
    return generic_args(c);
  }
  return path(c, PathStyle::Type);
}

// Callers check that `<` follows `for`, because both tokens are consumed unseen. The null list
// means the parameters are checked and dropped.
Status Grammar::for_binder(Cursor& c) {
  c.next();  // `for`
  return generic_params(c, nullptr);
}

Status Grammar::generic_params(Cursor& c, Vec<GenericParam>* out) {
  Level<std::size_t> angle(angles_);
  c.next();  // `<`
  for (;;) {
    if (c.peek_punct('>')) {
      c.next();
      return ok_status();
    }
    GenericParam param;
    MC_TRY_STATUS(generic_param(c, param));
    if (out) out->push_back(std::move(param));
    if (c.peek_punct(',')) {
      c.next();
      continue;
    }
    if (!c.peek_punct('>')) return expected(c, "`,` or `>`");
  }
}

// Each slice runs from a mark to the cursor, so it has to be taken before the next separator is
// consumed. `start` lies before the attributes and `name` after them.
Status Grammar::generic_param(Cursor& c, GenericParam& out) {
  Cursor::Mark start = c.mark();
  MC_TRY_STATUS(attributes(c, &out.attrs));
  Cursor::Mark name = c.mark();
  if (at_lifetime(c)) {
    out.kind = GenericParamKind::Lifetime;
    c.next();
    c.next();
    out.name = c.tokens_since(name);
    if (at_single_colon(c)) {
      c.next();
      // Tells `'a:` from `'a`, whose `bounds` are both empty.
      out.has_colon = true;
      Cursor::Mark bounds_start = c.mark();
      MC_TRY_STATUS(lifetime_bounds(c));
      out.bounds = c.tokens_since(bounds_start);
    }
  } else if (c.peek_ident("const")) {
    out.kind = GenericParamKind::Const;
    c.next();
    // Marked again after `const`, so the name slice of `const N: usize` is `N` alone.
    name = c.mark();
    if (!at_name(c)) return expected(c, "identifier");
    c.next();
    out.name = c.tokens_since(name);
    if (!at_single_colon(c)) return expected(c, "`:`");
    c.next();
    Cursor::Mark ty = c.mark();
    MC_TRY_STATUS(type(c));
    out.ty = c.tokens_since(ty);
    if (c.peek_punct('=')) {
      c.next();
      Cursor::Mark value = c.mark();
      // A const default follows the rules of a const argument: `3`, `-1` or `{ N + 1 }`, not a
      // bare `N + 1`.
      MC_TRY_STATUS(generic_arg(c, false));
      out.default_value = c.tokens_since(value);
    }
  } else {
    out.kind = GenericParamKind::Type;
    if (!at_name(c)) return expected(c, "generic parameter");
    c.next();
    out.name = c.tokens_since(name);
    if (at_single_colon(c)) {
      c.next();
      out.has_colon = true;
      Cursor::Mark bounds_start = c.mark();
      MC_TRY_STATUS(bounds(c));
      out.bounds = c.tokens_since(bounds_start);
    }
    if (c.peek_punct('=')) {
      c.next();
      Cursor::Mark value = c.mark();
      MC_TRY_STATUS(type(c));
      out.default_value = c.tokens_since(value);
    }
  }
  // Taken before the caller reads the comma, so `tokens` holds the attributes but no separator.
  out.tokens = c.tokens_since(start);
  return ok_status();
}

Status Grammar::lifetime_bounds(Cursor& c) {
  while (at_lifetime(c)) {
    c.next();
    c.next();
    if (!c.peek_punct('+')) break;
    c.next();
  }
  return ok_status();
}

Status Grammar::where_predicates(Cursor& c, Vec<TokenSlice>* out) {
  // A predicate list ends at the `{` of a body, the `;` of a tuple struct, or the end of tokens
  // that came on their own. Testing this on each round also permits a trailing comma.
  while (!c.at_end() && !c.peek_punct(';') && !at_group(c, Delimiter::Brace)) {
    Cursor::Mark start = c.mark();
    MC_TRY_STATUS(where_predicate(c));
    if (out) out->push_back(c.tokens_since(start));
    if (!c.peek_punct(',')) break;
    c.next();
  }
  return ok_status();
}

Status Grammar::where_predicate(Cursor& c) {
  if (at_lifetime(c)) {  // `'a: 'b + 'c`
    c.next();
    c.next();
    if (!at_single_colon(c)) return expected(c, "`:`");
    c.next();
    return lifetime_bounds(c);
  }
  if (c.peek_ident("for") && c.peek_punct('<', 1)) MC_TRY_STATUS(for_binder(c));
  // A `+` before the colon is not part of the bounded type, so `A + B: C` is an error at the `+`.
  MC_TRY_STATUS(type(c, false));
  if (!at_single_colon(c)) return expected(c, "`:`");
  c.next();
  return bounds(c);
}

}  // namespace memcraft
