// Expressions: discriminants and array lengths.
//
// Only where an expression ends matters, so it is read as a flat run of operands and
// operators, groups taken whole. A comma ends it at the top level; the commas that do not
// are those in generic arguments (`f::<A, B>(1)`, `x as Foo<A, B>`, `<Foo<A, B>>::C`) and in
// closure parameters (`|a, b| a + b`), so those are parsed properly. Whether a `|` or `<`
// opens a closure or a qualified path, or is an operator, depends on whether an operand or
// an operator is due.
#include "syntax/grammar.h"

namespace memcraft {
namespace {

// Words after which an operand is due.
bool is_prefix_word(StringView word) {
  static constexpr const char* kWords[] = {"if",     "else",   "match",  "while",    "for",
                                           "in",     "return", "break",  "continue", "let",
                                           "move",   "async",  "unsafe", "loop",     "const",
                                           "static", "mut",    "yield",  "box",      "become"};
  for (const char* w : kWords)
    if (word == w) return true;
  return false;
}

// How many puncts the operator at the cursor spans, by the compiler's longest match.
std::size_t operator_length(const Cursor& c) {
  static constexpr const char* kTwo[] = {"->", "=>", "==", "!=", "<=", ">=", "&&", "||", "+=", "-=",
                                         "*=", "/=", "%=", "^=", "&=", "|=", "<<", ">>", ".."};
  static constexpr const char* kThree[] = {"<<=", ">>=", "...", "..="};
  const TokenTree* a = c.peek();
  const TokenTree* b = c.peek(1);
  if (a->spacing != Spacing::Joint || !b || !b->is_punct()) return 1;
  bool two = false;
  for (const char* op : kTwo) two = two || (op[0] == a->ch && op[1] == b->ch);
  if (!two) return 1;
  const TokenTree* d = c.peek(2);
  if (b->spacing == Spacing::Joint && d && d->is_punct())
    for (const char* op : kThree)
      if (op[0] == a->ch && op[1] == b->ch && op[2] == d->ch) return 3;
  return 2;
}

bool at_pattern_end(const Cursor& c) {
  return c.at_end() || c.peek_punct(',') || c.peek_punct('|') || at_single_colon(c);
}

}  // namespace

Status Grammar::expression(Cursor& c) {
  if (c.at_end() || c.peek_punct(',')) return expected(c, "expression");
  bool operand = true;  // an operand is due, not an operator
  bool after_let = false;
  for (;;) {
    if (c.invisible_group()) {  // `$e:expr`, `$l:literal`: one operand
      c.enter_invisible_group();
      operand = false;
      after_let = false;
      continue;
    }
    const TokenTree* t = c.peek();
    if (!t || t->is_punct(',')) return ok_status();
    if (t->is_punct(';')) return SpannedError::at(t->span, "unexpected token");
    bool let = false;
    switch (t->kind) {
      case TokenKind::Ident:
        MC_TRY_STATUS(operand_word(c, operand, let));
        break;
      case TokenKind::Punct:
        MC_TRY_STATUS(operand_punct(c, operand, after_let));
        break;
      case TokenKind::Literal:
        // Nothing joins an operand to a literal: the expression ended before it.
        if (!operand) return ok_status();
        c.next();
        operand = false;
        break;
      case TokenKind::Group:
      case TokenKind::Fragment:
        c.next();
        operand = false;
        break;
    }
    after_let = let;
  }
}

Status Grammar::operand_word(Cursor& c, bool& operand, bool& after_let) {
  const TokenTree& t = *c.peek();
  if (!operand && is_word(&t, "as")) {  // `x as Foo<A, B>`
    c.next();
    return type(c, false);
  }
  if (is_word(&t, "for") && c.peek_punct('<', 1)) {  // a closure binder
    MC_TRY_STATUS(for_binder(c));
    operand = true;
    return ok_status();
  }
  operand = is_prefix_word(t.text);
  after_let = is_word(&t, "let");
  c.next();
  return ok_status();
}

Status Grammar::operand_punct(Cursor& c, bool& operand, bool after_let) {
  const TokenTree& t = *c.peek();
  if (at_lifetime(c)) {  // a label
    c.next();
    c.next();
    operand = false;
    return ok_status();
  }
  if (at_path_separator(c)) {
    c.next();
    c.next();
    if (c.peek_punct('<')) MC_TRY_STATUS(generic_args(c));  // turbofish
    operand = false;
    return ok_status();
  }
  if (operand) {
    switch (t.ch) {
      case '|':
        if (after_let) break;  // the leading `|` of a pattern: `let | A | B = x`
        return closure(c);
      case '<':
        MC_TRY_STATUS(qualified_path(c, PathStyle::Expr));
        operand = false;
        return ok_status();
      case '#':  // an attribute on the operand
        if (at_group(c, Delimiter::Bracket, 1)) c.next();
        break;
      default:
        break;  // a prefix operator: `-`, `!`, `*`, `&`, `..`
    }
    c.next();
    return ok_status();
  }
  if (t.ch == '?') {
    c.next();
    return ok_status();
  }
  if (t.ch == '!' && c.peek(1) && c.peek(1)->is_group()) {  // a macro call: `m!(..)`
    c.next();
    c.next();
    return ok_status();
  }
  for (std::size_t n = operator_length(c); n > 0; --n) c.next();
  operand = true;
  return ok_status();
}

Status Grammar::closure(Cursor& c) {
  if (c.peek_joint('|', '|')) {
    c.next();
    c.next();
  } else {
    c.next();
    for (;;) {
      if (c.peek_punct('|')) {
        c.next();
        break;
      }
      MC_TRY_STATUS(attributes(c, nullptr));
      MC_TRY_STATUS(pattern(c));
      if (at_single_colon(c)) {
        c.next();
        MC_TRY_STATUS(type(c));
      }
      if (c.peek_punct(',')) {
        c.next();
        continue;
      }
      if (!c.peek_punct('|')) return expected(c, "`,` or `|`");
    }
  }
  if (c.peek_joint('-', '>')) {
    c.next();
    c.next();
    return type(c, false);
  }
  return ok_status();  // the body follows as the next operand
}

Status Grammar::pattern(Cursor& c) {
  if (at_pattern_end(c)) return expected(c, "pattern");
  while (!at_pattern_end(c)) {
    if (c.invisible_group()) {
      c.enter_invisible_group();
    } else if (at_path_separator(c)) {
      c.next();
      c.next();
      if (c.peek_punct('<')) MC_TRY_STATUS(generic_args(c));
    } else if (c.peek_punct('<')) {
      MC_TRY_STATUS(qualified_path(c, PathStyle::Expr));
    } else {
      c.next();
    }
  }
  return ok_status();
}

}  // namespace memcraft
