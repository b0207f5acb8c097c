// The item as every derive reads it: what its attributes say, read once by the driver before
// any derive's operations run, which then ask this rather than read the attributes again.
#pragma once

#include "layout/discriminant.h"
#include "layout/repr.h"
#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

struct ItemFacts {
  // `::memcraft`, or the path of the item's `#[memcraft(crate = "...")]`.
  TokenStream crate_path;
  // The item's `#[repr(...)]` attributes merged, or why they cannot be. Kept as read rather than
  // failing the request: an operation raises the error where it first needs the
  // representation, so an item with several faults reports the same one first as it would if
  // each operation read the attributes itself.
  Result<Representation> repr;
  // The types `#[memcraft(instances(...))]` lists (none without it), or why they cannot be
  // read; raised, like the representation's error, by the derives that need them.
  Result<Vec<TokenSlice>> instances;
  // An enum's discriminants, evaluated once (nothing for a struct or union); each derive that
  // needs them raises their error where it would have met it.
  EnumDiscriminants discriminants;
};

// Fails with the crate path's error, which ends a request before any other.
Result<ItemFacts> read_item_facts(const DeriveItem& item);

}  // namespace memcraft
