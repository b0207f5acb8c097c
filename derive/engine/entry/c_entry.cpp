// The C entry point: nothing unwinds across it, and every failure is still a compile error.
#include <cstdlib>

#include "base/arena.h"
#include "entry/registry.h"
#include "memcraft/engine.h"
#include "syntax/error.h"
#include "tokens/wire.h"

namespace memcraft {
namespace {

WireBuffer expand_to_wire(std::uint32_t derive, const std::uint8_t* in, std::size_t in_len) {
  ArenaScope request;  // the request's tokens go with it
  if (derive >= kDeriveCount) {
    return encode_wire_malloc(
        to_compile_error(SpannedError::call_site("memcraft: unknown derive")));
  }
  auto input = decode_wire_in_place(in, in_len);  // `in` outlives the answer
  if (!input) return encode_wire_malloc(to_compile_error(input.error()));
  return encode_wire_malloc(kDerives[derive].entry(*input));
}

void give(WireBuffer bytes, std::uint8_t** out, std::size_t* out_len) {
  *out = bytes.data;
  *out_len = bytes.size;
}

}  // namespace
}  // namespace memcraft

extern "C" int memcraft_expand(uint32_t derive, const uint8_t* in, size_t in_len, uint8_t** out,
                               size_t* out_len) {
  using namespace memcraft;
  *out = nullptr;
  *out_len = 0;
  try {
    give(expand_to_wire(derive, in, in_len), out, out_len);
    return 0;
  } catch (...) {
    // Out of memory or an engine bug: still answer with a compile error when we can.
  }
  try {
    ArenaScope request;
    give(encode_wire_malloc(to_compile_error(
             SpannedError::call_site("memcraft: internal error while expanding the derive"))),
         out, out_len);
    return 0;
  } catch (...) {
    return 1;
  }
}

extern "C" void memcraft_free(uint8_t* buffer, size_t /*len*/) { std::free(buffer); }
