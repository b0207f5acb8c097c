// libFuzzer target: arbitrary bytes, read as the bridge's wire format and as Rust source text,
// go into every derive. Whatever arrives, each derive must answer with code or with exactly one
// compile error, and must not crash, leak or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "front/registry.h"
#include "tokens/lexer.h"
#include "tokens/wire.h"

using namespace memcraft;

namespace {

// Our compile-error renderings at the top level: `:: core :: compile_error !`. The item's own
// tokens may hold a `compile_error` anywhere (a discriminant copied into generated code), but
// never that path at the top level.
std::size_t count_compile_errors(const TokenStream& s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 6 < s.size(); ++i)
    if (s[i].is_punct(':') && s[i + 1].is_punct(':') && s[i + 2].is_ident("core") &&
        s[i + 3].is_punct(':') && s[i + 4].is_punct(':') && s[i + 5].is_ident("compile_error") &&
        s[i + 6].is_punct('!'))
      ++n;
  return n;
}

void run_all(const TokenStream& input) {
  for (const DeriveRecord& d : kDerives) {
    TokenStream out = d.entry(input);
    std::size_t errors = count_compile_errors(out);
    // An error answer is the error alone; code never holds one.
    if (errors > 1 || (errors == 1 && out.size() != 8)) std::abort();
    // The answer must cross the bridge back.
    std::string wire = encode_wire(out);
    if (!decode_wire(reinterpret_cast<const unsigned char*>(wire.data()), wire.size()).ok()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto wire = decode_wire(data, size);
  if (wire.ok()) run_all(*wire);
  auto text = lex(std::string_view(reinterpret_cast<const char*>(data), size));
  if (text.ok()) run_all(*text);
  return 0;
}
