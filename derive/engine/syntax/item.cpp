#include "syntax/item.h"

namespace memcraft {

bool Attribute::is(const char* name) const {
  if (path.size() != 1 || !path[0].is_ident()) return false;
  std::string_view word = path[0].text;
  // `r#repr` names the same attribute as `repr`.
  if (word.size() > 2 && word[0] == 'r' && word[1] == '#') word.remove_prefix(2);
  return same_text(word, name);
}

}  // namespace memcraft
