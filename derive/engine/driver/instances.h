// `#[memcraft(instances(Pair<u32, u32>, Pair<u8, [u8; 3]>))]`: the concrete types of a generic
// struct that Pod and NoUninit are derived for, one impl and one set of checks each, when no
// generic proof covers the struct.
#pragma once

#include "base/vec.h"
#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

// The types listed by every `instances(...)` entry of the item's `#[memcraft(...)]` attributes,
// in order (empty when there is none), each checked to be the item's own name with generic
// arguments. Errors point at the offending token.
Result<Vec<TokenSlice>> read_instances(const DeriveItem& item);

class ArgParser;

// The list of an `instances(...)` entry whose name `args` has just read: one type or more in
// parentheses, separated by commas, a trailing comma allowed. The crate-path reader checks each
// entry with this, so that every derive refuses a malformed one.
Result<Vec<TokenSlice>> parse_instances_entry(ArgParser& args);

}  // namespace memcraft
