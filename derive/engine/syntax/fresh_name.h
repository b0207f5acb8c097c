// Names for what generated code declares beside the user's names.
#pragma once

#include <string_view>

#include "base/text.h"
#include "base/vec.h"

namespace memcraft {

// An identifier's text without `r#`.
Text without_raw_prefix(std::string_view ident);

// `base`, with `_` appended until it is none of `taken` (compared without `r#`): a name for a
// generated field or parameter beside names the user chose.
Text fresh_name(Text base, const Vec<Text>& taken);

}  // namespace memcraft
