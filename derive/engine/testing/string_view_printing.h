// Lets GoogleTest print the engine's string views and texts, in messages and failed assertions.
#pragma once

#include <ostream>

#include "base/string_view.h"

namespace memcraft {

inline std::ostream& operator<<(std::ostream& out, StringView text) {
  return out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace memcraft
