/*
 * Parses a derive's input tokens into an item, generates the answer, and turns a parse or
 * generation error into compile-error tokens, so the caller gets a token stream either way. Two
 * templates hold that flow, and thin named functions instantiate them with the signature the table
 * needs. The C entry point picks a row by derive number, after checking it against `kDeriveCount`.
 */
#include "entry/registry.h"

#include "front/byte_derives.h"
#include "front/driver.h"
#include "syntax/parser.h"
#include "traits/any_bit_pattern.h"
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
  if (!item) return item.error().to_compile_error();
  // The item is moved into the call, so it must not be read afterwards. The result is already a
  // token stream, with no error left to unwrap.
  return derive_marker_trait(derivable<D>(), std::move(item).value());
}

// `Generate` is a template argument, so each instantiation is a plain function without captured
// state.
template <Result<TokenStream> (*Generate)(const DeriveItem&)>
TokenStream generator_entry(TokenSlice input) {
  auto item = parse_derive_item(input);
  if (!item) return item.error().to_compile_error();
  auto out = Generate(*item);
  if (!out) return out.error().to_compile_error();
  return std::move(out).value();
}

}  // namespace

TokenStream derive_pod(TokenSlice input) { return marker_entry<Pod>(input); }
TokenStream derive_anybitpattern(TokenSlice input) { return marker_entry<AnyBitPattern>(input); }
TokenStream derive_zeroable(TokenSlice input) { return marker_entry<Zeroable>(input); }
TokenStream derive_no_uninit(TokenSlice input) { return marker_entry<NoUninit>(input); }
TokenStream derive_maybe_pod(TokenSlice input) { return marker_entry<CheckedBitPattern>(input); }
TokenStream derive_transparent(TokenSlice input) { return marker_entry<TransparentWrapper>(input); }
TokenStream derive_contiguous(TokenSlice input) { return marker_entry<Contiguous>(input); }
TokenStream derive_byte_eq(TokenSlice input) { return generator_entry<generate_byte_eq>(input); }
TokenStream derive_byte_hash(TokenSlice input) {
  return generator_entry<generate_byte_hash>(input);
}

// Row order is the derive number, so it must follow base/derives.def. Too many rows would not
// compile; too few would leave null entries at the end.
const DeriveRecord kDerives[kDeriveCount] = {
#define MEMCRAFT_DERIVE(name, constant, entry, attr1, attr2) {#name, {attr1, attr2}, entry},
#include "base/derives.def"
#undef MEMCRAFT_DERIVE
};

}  // namespace memcraft
