/*
 * Lookahead tests and error helpers shared by the productions. They only peek, so the cursor stays
 * where it was and a caller consumes what it recognised itself.
 */
#include "syntax/grammar.h"

#include "syntax/keywords.h"
#include "syntax/parser.h"

namespace memcraft {

bool at_lifetime(const Cursor& c, std::size_t n) {
  const TokenTree* name = c.peek(n + 1);
  return c.peek_punct('\'', n) && name && name->is_ident();
}

bool at_path_separator(const Cursor& c, std::size_t n) { return c.peek_joint(':', ':', n); }

bool at_group(const Cursor& c, Delimiter d, std::size_t n) {
  const TokenTree* t = c.peek(n);
  return t && t->is_group(d);
}

// Looks forward only: at the second `:` of `a::b` it answers true, so callers must take both
// colons of a `::` together.
bool at_single_colon(const Cursor& c, std::size_t n) {
  return c.peek_punct(':', n) && !at_path_separator(c, n);
}

bool is_reserved_word(StringView word) {
  // Every keyword is 2 to 8 lowercase letters, or `Self`; most names are not, cheaply.
  if (word.size() < 2 || word.size() > 8) return false;
  // Skipping a leading `S` lets `Self` through to the keyword lookup; `Some` gets there too, while
  // `Vec` or `u8` stops here.
  for (std::size_t i = word[0] == 'S' ? 1 : 0; i < word.size(); ++i)
    if (word[i] < 'a' || word[i] > 'z') return false;
  if (!is_keyword(word)) return false;
  // Keywords only from the 2018 edition on are plain names in 2015 code.
  return word != "async" && word != "await" && word != "dyn" && word != "try" && word != "gen";
}

bool at_name(const Cursor& c) {
  const TokenTree* t = c.peek();
  return t && t->is_ident() && !is_reserved_word(t->text);
}

// At the end there is no token to point at, so the error takes the cursor's end span.
SpannedError expected(const Cursor& c, const char* what) {
  if (const TokenTree* t = c.peek())
    return SpannedError::at(t->first_span(), Text("expected ") + what);
  return SpannedError::at(c.end_span(), Text("unexpected end of input, expected ") + what);
}

Status finish(const Cursor& c) {
  if (const TokenTree* t = c.peek()) return SpannedError::at(t->first_span(), "unexpected token");
  return ok_status();
}

}  // namespace memcraft
