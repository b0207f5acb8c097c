/*
 * Turns an item's `#[repr(...)]` attributes into one Representation and prints such a value back
 * as tokens. get_repr walks the attributes: each list goes through parse_repr_args, which flattens
 * invisible groups, reads hint by hint and folds the layout kinds with combine_hint. The result is
 * then merged into an accumulator under stricter rules than those inside a single list. The first
 * failure ends the read and is returned. The integer kinds share one table, and an IntegerRepr
 * value doubles as the index into it.
 */
#include "layout/repr.h"

#include <utility>

#include "base/text.h"
#include "base/vec.h"
#include "syntax/arg_parser.h"
#include "tokens/literal.h"
#include "tokens/quote.h"

namespace memcraft {
namespace {

struct IntegerInfo {
  const char* keyword;
  unsigned bits;
  bool is_signed;
};

// Expanded from the same list as the IntegerRepr enumerators, so row i describes enumerator i. The
// casts between index and enumerator further down rest on that shared order.
constexpr IntegerInfo kIntegers[] = {
#define MEMCRAFT_INTEGER(name, keyword, bits, is_signed) {keyword, bits, is_signed},
#include "layout/integers.def"
#undef MEMCRAFT_INTEGER
};

const char kDuplicate[] = "duplicate representation hint";
const char kUnrecognized[] = "unrecognized representation hint";
const char kConflicting[] = "conflicting representation hints";

// Folds one layout hint of an attribute into the kind read so far; nothing when they clash.
Option<Repr> combine_hint(Repr current, Repr hint) {
  // Order does not matter: `C, u8` and `u8, C` both end as CWithInteger with u8. A repeated kind
  // clashes, and so does a third layout kind after `C, u8`.
  if (current.kind == ReprKind::Unspecified) return hint;
  if (current.kind == ReprKind::C && hint.kind == ReprKind::Integer)
    return Repr::c_with_integer(hint.integer);
  if (current.kind == ReprKind::Integer && hint.kind == ReprKind::C)
    return Repr::c_with_integer(current.integer);
  return none;
}

// `tokens` with every invisible group replaced by its contents. A declarative macro's `$r:meta`
// or `$n:literal` arrives in one, and a repr hint reads the same either way. Without recursion:
// invisible groups nest as deep as macros do.
TokenSlice without_invisible_groups(TokenSlice tokens) {
  if (!holds_invisible_group(tokens)) return tokens;
  TokenStream out;
  // An explicit stack of streams, each with the index of its next token. The index moves on before
  // a nested group is pushed, so the outer stream resumes just after that group once the inner one
  // is used up.
  Vec<std::pair<const TokenSlice*, std::size_t>, ArenaBytes> frames{{&tokens, 0}};
  while (!frames.empty()) {
    auto& [stream, index] = frames.back();
    if (index == stream->size()) {
      frames.pop_back();
      continue;
    }
    const TokenTree& t = (*stream)[index++];
    if (t.is_group(Delimiter::None)) {
      frames.emplace_back(&t.stream, 0);  // `stream` and `index` are not used past here
    } else {
      // A group with real delimiters goes out whole, its contents not flattened. That is why
      // parse_parenthesized_u32 flattens again for the inside of `packed(...)` and `align(...)`.
      out.push_back(t);
    }
  }
  return frozen(std::move(out));
}

// `packed(N)` / `align(N)`: one integer literal and nothing after it.
Result<std::uint32_t> parse_parenthesized_u32(const TokenTree& group) {
  TokenSlice contents = without_invisible_groups(group.stream);
  ArgParser inner(contents, group.close);
  MC_TRY(std::uint32_t value, inner.parse_u32());
  // `align(8, 4)` fails here, at the comma after the literal.
  if (!inner.at_end()) return inner.error("unexpected token");
  return value;
}

// The tokens between the parentheses of one `#[repr(...)]`.
Result<Representation> parse_repr_args(const TokenTree& args) {
  Representation r;
  TokenSlice hints = without_invisible_groups(args.stream);
  ArgParser parser(hints, args.close);
  while (!parser.at_end()) {
    MC_TRY(TokenTree hint_token, parser.expect_ident(false));
    StringView word = hint_token.text;
    Option<Repr> hint;
    if (word == "C") {
      hint = Repr::c();
    } else if (word == "transparent") {
      hint = Repr::transparent();
    } else if (word == "packed") {
      // The parentheses are optional for `packed`, where none means 1, but required for `align`.
      if (parser.peek() && parser.peek()->is_group(Delimiter::Parenthesis)) {
        MC_TRY(r.packed, parse_parenthesized_u32(parser.advance()));
      } else {
        r.packed = 1;
      }
    } else if (word == "align") {
      MC_TRY(TokenTree group, parser.expect_group(Delimiter::Parenthesis));
      MC_TRY(std::uint32_t n, parse_parenthesized_u32(group));
      // Repeated hints keep the largest value: 4, then 16, then 8 gives 16.
      r.align = r.align && *r.align > n ? *r.align : n;
    } else if (Option<IntegerRepr> kind = integer_repr_from(word)) {
      hint = Repr::integer_of(*kind);
    } else {
      return parser.error(kUnrecognized);
    }
    // `packed` and `align` leave `hint` empty, so they combine with any layout kind and do not
    // count as a duplicate of one.
    if (hint) {
      Option<Repr> combined = combine_hint(r.repr, *hint);
      if (!combined) return parser.error(kDuplicate);
      r.repr = *combined;
    }
    parser.eat_punct(',');
  }
  return r;
}

// The attribute parser's answer to `#[repr]` and `#[repr = ...]`.
SpannedError not_a_list(const Attribute& attr) {
  // `attr.tokens` holds the whole attribute, so its last token is the bracket group and the first
  // `=` inside it gives the error's position. A plain `#[repr]` falls through to the error over
  // the path.
  if (attr.form == AttrForm::NameValue && !attr.tokens.empty() && attr.tokens.back().is_group()) {
    for (const TokenTree& t : attr.tokens.back().stream)
      if (t.is_punct('=')) return SpannedError::at(t.span, "expected parentheses: #[repr(...)]");
  }
  return SpannedError::over(attr.path, "expected attribute arguments in parentheses: #[repr(...)]");
}

}  // namespace

const char* integer_repr_name(IntegerRepr kind) {
  return kIntegers[static_cast<int>(kind)].keyword;
}
unsigned integer_repr_bits(IntegerRepr kind) { return kIntegers[static_cast<int>(kind)].bits; }
bool integer_repr_is_signed(IntegerRepr kind) {
  return kIntegers[static_cast<int>(kind)].is_signed;
}

Option<IntegerRepr> integer_repr_from(StringView text) {
  for (std::size_t i = 0; i < sizeof kIntegers / sizeof kIntegers[0]; ++i)
    if (text == kIntegers[i].keyword) return static_cast<IntegerRepr>(i);
  return none;
}

TokenTree print_integer_repr(IntegerRepr kind) { return TokenTree::ident(integer_repr_name(kind)); }

Option<IntegerRepr> Repr::as_integer() const {
  if (kind == ReprKind::Integer) return integer;
  return none;
}

// The integer counts only for the two kinds that carry one; for the others, differing values in
// that field still compare equal.
bool Repr::operator==(const Repr& o) const {
  if (kind != o.kind) return false;
  return (kind != ReprKind::Integer && kind != ReprKind::CWithInteger) || integer == o.integer;
}

TokenStream Representation::print() const {
  TokenStream hints;
  // The comma goes in front of every hint but the first, so there is no trailing one.
  auto add = [&hints](TokenStream hint) {
    if (!hints.empty()) hints.push_back(TokenTree::punct(','));
    extend(hints, std::move(hint));
  };
  switch (repr.kind) {
    case ReprKind::Unspecified:
      break;
    case ReprKind::C:
      add({TokenTree::ident("C")});
      break;
    case ReprKind::Transparent:
      add({TokenTree::ident("transparent")});
      break;
    case ReprKind::Integer:
      add({print_integer_repr(repr.integer)});
      break;
    case ReprKind::CWithInteger:
      add({TokenTree::ident("C")});
      add({print_integer_repr(repr.integer)});
      break;
  }
  // A bare `packed` was stored as 1 and so prints as `packed(1)`.
  auto modifier = [&add](const char* name, std::uint32_t n) {
    TokenStream value{integer_token(static_cast<i128>(n))};
    add({TokenTree::ident(name), TokenTree::group(Delimiter::Parenthesis, value)});
  };
  if (packed) modifier("packed", *packed);
  if (align) modifier("align", *align);
  TokenStream attr_body{TokenTree::ident("repr"), TokenTree::group(Delimiter::Parenthesis, hints)};
  return TokenStream{TokenTree::punct('#'), TokenTree::group(Delimiter::Bracket, attr_body)};
}

// Layout kinds do not combine across attributes: `#[repr(C)] #[repr(u8)]` is an error although
// `#[repr(C, u8)]` is not. A second attribute with `packed` fails too, even with an equal value.
// Only `align` may recur, and the largest wins.
Result<Representation> get_repr(const Vec<Attribute>& attributes) {
  Representation acc;
  for (const Attribute& attr : attributes) {
    if (!attr.is("repr")) continue;
    if (attr.form != AttrForm::List) return not_a_list(attr);
    MC_TRY(Representation added, parse_repr_args(attr.args));
    if (added.repr.kind != ReprKind::Unspecified) {
      if (acc.repr.kind != ReprKind::Unspecified) return SpannedError::call_site(kConflicting);
      acc.repr = added.repr;
    }
    if (added.packed) {
      if (acc.packed) return SpannedError::call_site(kConflicting);
      acc.packed = added.packed;
    }
    if (added.align && (!acc.align || *added.align > *acc.align)) acc.align = added.align;
  }
  return acc;
}

TokenStream primitive_integer_type(IntegerRepr kind) {
  return quote("::core::primitive::#int", {{"int", print_integer_repr(kind)}});
}

}  // namespace memcraft
