#include "syntax/item.h"

#include <cstring>

namespace memcraft {

bool Attribute::is(const char* name) const {
  if (path.size() != 1 || !path[0].is_ident()) return false;
  std::string_view word = path[0].text;
  // `r#repr` names the same attribute as `repr`.
  const std::size_t skip = word.compare(0, 2, "r#") == 0 ? 2 : 0;
  return word.size() - skip == std::strlen(name) &&
         word.compare(skip, std::string::npos, name) == 0;
}

}  // namespace memcraft
