// Rust's reserved words.
#pragma once

#include <string_view>

namespace memcraft {

// Strict and reserved keywords (`crate`, `self`, `Self`, `super` included); `r#` idents are not.
bool is_keyword(std::string_view word);

}  // namespace memcraft
