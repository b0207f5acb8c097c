#include "syntax/keywords.h"

namespace memcraft {

bool is_keyword(std::string_view word) {
  static constexpr std::string_view kKeywords[] = {
      "Self",    "abstract", "as",    "async",  "await",  "become", "box",     "break",
      "const",   "continue", "crate", "do",     "dyn",    "else",   "enum",    "extern",
      "false",   "final",    "fn",    "for",    "gen",    "if",     "impl",    "in",
      "let",     "loop",     "macro", "match",  "mod",    "move",   "mut",     "override",
      "priv",    "pub",      "ref",   "return", "self",   "static", "struct",  "super",
      "trait",   "true",     "try",   "type",   "typeof", "unsafe", "unsized", "use",
      "virtual", "where",    "while", "yield"};
  for (std::string_view k : kKeywords)
    if (k == word) return true;
  return false;
}

}  // namespace memcraft
