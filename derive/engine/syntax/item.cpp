#include "syntax/item.h"

#include "syntax/fresh_name.h"

namespace memcraft {

bool Attribute::is(const char* name) const {
  if (path.size() != 1 || !path[0].is_ident()) return false;
  StringView word = path[0].text;
  // `r#repr` names the same attribute as `repr`.
  return without_raw_prefix(word) == name;
}

}  // namespace memcraft
