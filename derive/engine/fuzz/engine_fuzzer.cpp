// libFuzzer target: arbitrary bytes, read as the bridge's wire format and as Rust source text,
// go into every derive through the C entry the bridge calls. Whatever arrives, each derive must
// answer with code or with exactly one compile error, and must not crash, leak or hang; the
// answer must decode to the tokens the derive produced.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/arena.h"
#include "base/string_view.h"
#include "entry/registry.h"
#include "memcraft/engine.h"
#include "tokens/lexer.h"
#include "tokens/print.h"
#include "tokens/wire.h"

using namespace memcraft;

namespace {

// Our compile-error renderings at the top level: `:: core :: compile_error !`. The item's own
// tokens may hold a `compile_error` anywhere (a discriminant copied into generated code), but
// never that path at the top level.
std::size_t count_compile_errors(TokenSlice s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 6 < s.size(); ++i)
    if (s[i].is_punct(':') && s[i + 1].is_punct(':') && s[i + 2].is_ident("core") &&
        s[i + 3].is_punct(':') && s[i + 4].is_punct(':') && s[i + 5].is_ident("compile_error") &&
        s[i + 6].is_punct('!'))
      ++n;
  return n;
}

// `request` as the bridge sent it, and the tokens the decoder read from it.
void run_all(const std::uint8_t* request, std::size_t size, const TokenStream& input) {
  for (std::uint32_t derive = 0; derive < kDeriveCount; ++derive) {
    std::uint8_t* answer = nullptr;
    std::size_t answer_len = 0;
    if (memcraft_expand(derive, request, size, &answer, &answer_len) != 0) std::abort();
    auto decoded = decode_answer(answer, answer_len, &input);
    memcraft_free(answer, answer_len);
    if (!decoded.ok()) std::abort();
    std::size_t errors = count_compile_errors(*decoded);
    // An error answer is the error alone; code never holds one.
    if (errors > 1 || (errors == 1 && decoded->size() != 8)) std::abort();
    // The same tokens as the derive made.
    if (to_string(*decoded) != to_string(flatten(kDerives[derive].entry(input)))) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ArenaScope run;  // what this input's tokens took goes with it, as for a request
  auto wire = decode_wire(data, size);
  if (wire.ok()) {
    run_all(data, size, *wire);
  } else {
    // Malformed requests are answered with one error too.
    std::uint8_t* answer = nullptr;
    std::size_t answer_len = 0;
    if (memcraft_expand(0, data, size, &answer, &answer_len) != 0) std::abort();
    auto decoded = decode_answer(answer, answer_len, nullptr);
    memcraft_free(answer, answer_len);
    if (!decoded.ok() || count_compile_errors(*decoded) != 1) std::abort();
  }
  // Source text, as the bridge would send it.
  auto text = lex(StringView(reinterpret_cast<const char*>(data), size));
  if (text.ok()) {
    std::string request(encode_wire(*text));
    auto input = decode_wire(reinterpret_cast<const std::uint8_t*>(request.data()), request.size());
    if (!input.ok()) return 0;  // deeper than the wire allows
    run_all(reinterpret_cast<const std::uint8_t*>(request.data()), request.size(), *input);
  }
  return 0;
}
