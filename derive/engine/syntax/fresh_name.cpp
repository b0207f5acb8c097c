#include "syntax/fresh_name.h"

namespace memcraft {

Text without_raw_prefix(std::string_view ident) {
  return Text(ident.compare(0, 2, "r#") == 0 ? ident.substr(2) : ident);
}

Text fresh_name(Text base, const Vec<Text>& taken) {
  auto is_taken = [&](const Text& name) {
    for (const Text& t : taken)
      if (without_raw_prefix(t) == name) return true;
    return false;
  };
  while (is_taken(base)) base += '_';
  return base;
}

}  // namespace memcraft
