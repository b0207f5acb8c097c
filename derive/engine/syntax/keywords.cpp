/*
 * Tells whether a word is reserved in Rust by scanning a constant table. Each entry stores its
 * length, and bytes are compared just for entries of the same length as the word. A compile-time
 * check recounts the stored lengths, because a wrong one would hide its keyword from the scan.
 */
#include "syntax/keywords.h"

#include <cstring>

namespace memcraft {
namespace {

// Lengths first: the parser asks this of every identifier, and in an unoptimised build each
// string comparison is several calls.
struct Keyword {
  std::size_t size;
  const char* text;
};
constexpr Keyword kKeywords[] = {
    {4, "Self"},    {8, "abstract"}, {2, "as"},     {5, "async"},    {5, "await"},   {6, "become"},
    {3, "box"},     {5, "break"},    {5, "const"},  {8, "continue"}, {5, "crate"},   {2, "do"},
    {3, "dyn"},     {4, "else"},     {4, "enum"},   {6, "extern"},   {5, "false"},   {5, "final"},
    {2, "fn"},      {3, "for"},      {3, "gen"},    {2, "if"},       {4, "impl"},    {2, "in"},
    {3, "let"},     {4, "loop"},     {5, "macro"},  {5, "match"},    {3, "mod"},     {4, "move"},
    {3, "mut"},     {8, "override"}, {4, "priv"},   {3, "pub"},      {3, "ref"},     {6, "return"},
    {4, "self"},    {6, "static"},   {6, "struct"}, {5, "super"},    {5, "trait"},   {4, "true"},
    {3, "try"},     {4, "type"},     {6, "typeof"}, {6, "unsafe"},   {7, "unsized"}, {3, "use"},
    {7, "virtual"}, {5, "where"},    {5, "while"},  {5, "yield"},
};

constexpr bool sizes_are_right() {
  for (const Keyword& k : kKeywords) {
    std::size_t n = 0;
    while (k.text[n] != '\0') ++n;
    if (n != k.size) return false;
  }
  return true;
}
static_assert(sizes_are_right(), "a keyword's size is wrong");

}  // namespace

bool is_keyword(StringView word) {
  const std::size_t size = word.size();
  // The table runs from two bytes (`as`) to eight (`abstract`); a longer keyword would need this
  // range widened, or it would be turned away before the scan.
  if (size < 2 || size > 8) return false;
  const char* text = word.data();
  for (const Keyword& k : kKeywords)
    if (k.size == size && std::memcmp(k.text, text, size) == 0) return true;
  return false;
}

}  // namespace memcraft
