// The C entry point: nothing unwinds across it, and every failure is still a compile error.
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/arena.h"
#include "entry/registry.h"
#include "memcraft/engine.h"
#include "syntax/error.h"
#include "tokens/wire.h"

namespace memcraft {
namespace {

std::string expand_to_wire(std::uint32_t derive, const std::uint8_t* in, std::size_t in_len) {
  ArenaScope request;  // the request's tokens go with it
  if (derive >= kDeriveCount) {
    return encode_wire(SpannedError::call_site("memcraft: unknown derive").to_compile_error());
  }
  auto input = decode_wire_in_place(in, in_len);  // `in` outlives the answer
  if (!input) return encode_wire(input.error().to_compile_error());
  return encode_wire(kDerives[derive].entry(*input));
}

bool copy_out(const std::string& bytes, std::uint8_t** out, std::size_t* out_len) {
  auto* buffer = static_cast<std::uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
  if (!buffer) return false;
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  *out = buffer;
  *out_len = bytes.size();
  return true;
}

}  // namespace
}  // namespace memcraft

extern "C" int memcraft_expand(uint32_t derive, const uint8_t* in, size_t in_len, uint8_t** out,
                               size_t* out_len) {
  using namespace memcraft;
  *out = nullptr;
  *out_len = 0;
  try {
    return copy_out(expand_to_wire(derive, in, in_len), out, out_len) ? 0 : 1;
  } catch (...) {
    // Out of memory or an engine bug: still answer with a compile error when we can.
  }
  try {
    ArenaScope request;
    std::string err =
        encode_wire(SpannedError::call_site("memcraft: internal error while expanding the derive")
                        .to_compile_error());
    return copy_out(err, out, out_len) ? 0 : 1;
  } catch (...) {
    return 1;
  }
}

extern "C" void memcraft_free(uint8_t* buffer, size_t /*len*/) { std::free(buffer); }
