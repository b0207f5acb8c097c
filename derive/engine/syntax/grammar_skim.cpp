// Types past the grammar's descent depth: where they end, found without recursion.
//
// The compiler has parsed the item, so a type nested this deep needs no more checking, only its
// extent: the token at which the production that asked for it goes on. Groups are single tokens
// at the type's own level, and `<` `>` are counted (the `>` of `->` aside). At its own level the
// type ends at the end of the stream, at `,` `;` `=` `|` `>`, a single `:`, `as`, a `+` when no
// bounds may follow, and a brace group that is not a macro's body: the tokens that follow a
// type, a bound list or a generic argument in every production that reads one.
//
// Generic brackets inside groups are counted too, with an explicit stack, so that their nesting
// limit holds however deep in groups the type sits.
#include "base/vec.h"

#include "syntax/grammar.h"

namespace memcraft {
namespace {

bool is_joint(const TokenTree* t, char c) {
  return t && t->is_punct(c) && t->spacing == Spacing::Joint;
}

// A group whose contents are not types: an attribute's (`#[a]`), a macro's body (`m!(...)`),
// a const argument or block (`{ N }`).
bool holds_no_types(const TokenTree& group, const TokenTree* before) {
  return group.is_group(Delimiter::Brace) ||
         (before && (before->is_punct('!') || before->is_punct('#')));
}

bool ends_type(const Cursor& c, const TokenTree* before, bool allow_plus) {
  const TokenTree* t = c.peek();
  if (!t) return true;
  if (t->is_group(Delimiter::Brace)) return !(before && before->is_punct('!'));
  if (is_word(t, "as")) return true;
  if (!t->is_punct()) return false;
  switch (t->ch) {
    case ',':
    case ';':
    case '=':
    case '|':
      return true;
    case '>':
      return !is_joint(before, '-');
    case ':':
      return at_single_colon(c) && !is_joint(before, ':');
    case '+':
      return !allow_plus;
    default:
      return false;
  }
}

// Counts the generic brackets inside `group`, with `angles` open around it. Parentheses and
// brackets hold types up to an array's `;`, after which its length is an expression, where `<`
// compares; groups that hold no types are not looked into.
Status count_angles_in(const TokenTree& group, std::size_t angles) {
  struct Frame {
    const TokenSlice* stream;
    std::size_t index;
    std::size_t angles_at_open;
  };
  Vec<Frame, ArenaBytes> frames{{&group.stream, 0, angles}};
  while (!frames.empty()) {
    Frame& f = frames.back();
    if (f.index == f.stream->size()) {
      angles = f.angles_at_open;
      frames.pop_back();
      continue;
    }
    const TokenTree* before = f.index > 0 ? &(*f.stream)[f.index - 1] : nullptr;
    const TokenTree& t = (*f.stream)[f.index++];
    if (t.is_punct('<')) {
      if (++angles > kMaxNesting) return nesting_too_deep(t.span);
    } else if (t.is_punct('>')) {
      if (!is_joint(before, '-') && angles > f.angles_at_open) --angles;
    } else if (t.is_punct(';') && angles == f.angles_at_open) {
      f.index = f.stream->size();  // an array's length
    } else if (t.is_group() && !holds_no_types(t, before)) {
      frames.push_back(Frame{&t.stream, 0, angles});  // `f` is not used past here
    }
  }
  return ok_status();
}

}  // namespace

Status Grammar::skim_type(Cursor& c, bool allow_plus, bool* simple) {
  // Whether the type is one plain segment, `Item` or `Item<...>`, as type_with_shape() tells.
  enum class Shape { Empty, Name, NameArgs, NameWithArgs, Other };
  Shape shape = Shape::Empty;
  const std::size_t outer = angles_;
  std::size_t angles = outer;
  const TokenTree* before = nullptr;
  while (c.peek() && (angles > outer || !ends_type(c, before, allow_plus))) {
    const TokenTree& t = c.next();
    const bool own_level = angles == outer;
    if (t.is_punct('<')) {
      if (++angles > kMaxNesting) return nesting_too_deep(t.span);
    } else if (t.is_punct('>') && !is_joint(before, '-')) {
      --angles;  // above the type's own level: there a `>` ends it
      if (angles == outer && shape == Shape::NameArgs) shape = Shape::NameWithArgs;
    } else if (t.is_group() && !holds_no_types(t, before)) {
      MC_TRY_STATUS(count_angles_in(t, angles));
    }
    if (own_level) {
      if (shape == Shape::Empty && t.is_ident() && !is_reserved_word(t.text)) {
        shape = Shape::Name;
      } else if (shape == Shape::Name && t.is_punct('<')) {
        shape = Shape::NameArgs;
      } else {
        shape = Shape::Other;
      }
    }
    before = &t;
  }
  if (simple) *simple = shape == Shape::Name || shape == Shape::NameWithArgs;
  return ok_status();
}

}  // namespace memcraft
