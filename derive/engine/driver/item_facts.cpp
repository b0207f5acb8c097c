/*
 * Reads the crate path first, since MC_TRY returns its error at once; the results after it are
 * stored unexamined, errors included.
 */
#include "driver/item_facts.h"

#include <utility>

#include "driver/crate_path.h"
#include "driver/instances.h"

namespace memcraft {

Result<ItemFacts> read_item_facts(const DeriveItem& item) {
  ItemFacts facts;
  MC_TRY(facts.crate_path, memcraft_crate_name(item));
  facts.repr = get_repr(item.attrs);
  facts.instances = read_instances(item);
  if (item.kind == ItemKind::Enum) facts.discriminants = get_enum_discriminants(item.variants);
  return facts;
}

}  // namespace memcraft
