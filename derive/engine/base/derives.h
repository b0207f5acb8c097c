// What base/derives.def says of each derive, for the layers below the registry.
#pragma once

#include "memcraft/engine.h"

namespace memcraft {

// The runtime's trait that `derive` implements, as a path below the runtime's own
// (`Pod`); nullptr for a derive of the standard library's traits.
inline const char* runtime_trait(memcraft_derive derive) {
  static constexpr const char* kTraits[] = {
#define MEMCRAFT_DERIVE(name, constant, entry, runs, trait, attr1, attr2) trait,
#include "base/derives.def"
#undef MEMCRAFT_DERIVE
  };
  return kTraits[derive];
}

}  // namespace memcraft
