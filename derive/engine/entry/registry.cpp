/*
 * Expands base/derives.def twice under different definitions of MEMCRAFT_DERIVE, once for the
 * entry functions and once for the kDerives table, so both follow one list. The templates here
 * parse the input, run the derive and turn a failure into compile-error tokens.
 */
#include "entry/registry.h"

#include "driver/driver.h"
#include "syntax/parser.h"
#include "traits/any_bit_pattern.h"
#include "traits/byte_eq.h"
#include "traits/byte_hash.h"
#include "traits/checked_bit_pattern.h"
#include "traits/contiguous.h"
#include "traits/no_uninit.h"
#include "traits/pod.h"
#include "traits/transparent_wrapper.h"
#include "traits/zeroable.h"

namespace memcraft {
namespace {

template <class D>
TokenStream marker_entry(TokenSlice input) {
  auto item = parse_derive_item(input);
  if (!item) return to_compile_error(item.error());
  return derive_marker_trait(derivable<D>(), std::move(item).value());
}

// Generate is a template argument, so each instance keeps the one-argument shape that
// `runs(input)` calls.
template <Result<TokenStream> (*Generate)(const DeriveItem&)>
TokenStream generator_entry(TokenSlice input) {
  auto item = parse_derive_item(input);
  if (!item) return to_compile_error(item.error());
  auto out = Generate(*item);
  if (!out) return to_compile_error(out.error());
  return std::move(out).value();
}

}  // namespace

// Each derive's entry function, as base/derives.def names it.
#define MEMCRAFT_DERIVE(name, constant, entry, runs, trait, attr1, attr2) \
  TokenStream entry(TokenSlice input) { return runs(input); }
#include "base/derives.def"
#undef MEMCRAFT_DERIVE

// Rows fall in the order that also numbers the C enum, so a derive number indexes its own row.
const DeriveRecord kDerives[kDeriveCount] = {
#define MEMCRAFT_DERIVE(name, constant, entry, runs, trait, attr1, attr2) \
  {#name, {attr1, attr2}, entry},
#include "base/derives.def"
#undef MEMCRAFT_DERIVE
};

}  // namespace memcraft
