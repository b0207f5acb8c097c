// Rust's reserved words.
#pragma once

#include "base/string_view.h"

namespace memcraft {

// Strict and reserved keywords (`crate`, `self`, `Self`, `super` included); `r#` idents are not.
bool is_keyword(StringView word);

}  // namespace memcraft
