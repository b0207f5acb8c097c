// memcraft-replay: times the engine alone on one request, the way the bridge calls it.
//
//   memcraft-replay FILE.rs DERIVE [REPEATS]
//
// The first item of the file is encoded as the bridge would (a span id per token), then
// `memcraft_expand` answers it REPEATS times (default 100000); prints the nanoseconds per call.
// MEMCRAFT_REPLAY_DUMP=FILE writes the answer's bytes to FILE.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "entry/registry.h"
#include "memcraft/engine.h"
#include "tokens/lexer.h"

using namespace memcraft;

namespace {

void put_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// Every token its own record, as the bridge writes them.
void encode_request(std::string& out, TokenSlice stream) {
  for (const TokenTree& t : stream) {
    switch (t.kind) {
      case TokenKind::Ident:
      case TokenKind::Literal:
        out += t.kind == TokenKind::Ident ? 'I' : 'L';
        put_u32(out, t.span);
        put_u32(out, static_cast<std::uint32_t>(t.text.size()));
        out += t.text;
        break;
      case TokenKind::Punct:
        out += 'P';
        put_u32(out, t.span);
        out += t.ch;
        out += static_cast<char>(t.spacing == Spacing::Joint);
        break;
      case TokenKind::Group:
        out += 'G';
        out += static_cast<char>(t.delimiter);
        put_u32(out, t.span);
        put_u32(out, t.open);
        put_u32(out, t.close);
        encode_request(out, t.stream);
        out += 'E';
        break;
      case TokenKind::Fragment:  // lexed text holds none
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: memcraft-replay FILE.rs DERIVE [REPEATS]\n");
    return 2;
  }
  std::string text;
  if (std::FILE* f = std::fopen(argv[1], "rb")) {
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
  } else {
    std::fprintf(stderr, "memcraft-replay: cannot read %s\n", argv[1]);
    return 2;
  }
  std::uint32_t derive = kDeriveCount;
  for (std::uint32_t i = 0; i < kDeriveCount; ++i)
    if (std::string(argv[2]) == kDerives[i].name) derive = i;
  if (derive == kDeriveCount) {
    std::fprintf(stderr, "memcraft-replay: unknown derive %s\n", argv[2]);
    return 2;
  }
  long repeats = argc > 3 ? std::atol(argv[3]) : 100000;
  LexOptions options;
  options.number_spans = true;
  auto tokens = lex(text, options);
  if (!tokens) {
    std::fprintf(stderr, "memcraft-replay: %s\n", std::string(tokens.error().message).c_str());
    return 1;
  }
  std::string request;
  encode_request(request, *tokens);
  std::size_t answer_len = 0;
  auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < repeats; ++i) {
    std::uint8_t* out = nullptr;
    std::size_t out_len = 0;
    memcraft_expand(derive, reinterpret_cast<const std::uint8_t*>(request.data()), request.size(),
                    &out, &out_len);
    answer_len = out_len;
    if (i == 0 && std::getenv("MEMCRAFT_REPLAY_DUMP")) {
      if (std::FILE* f = std::fopen(std::getenv("MEMCRAFT_REPLAY_DUMP"), "wb")) {
        std::fwrite(out, 1, out_len, f);
        std::fclose(f);
      }
    }
    memcraft_free(out, out_len);
  }
  std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%s: %zu-byte request, %zu-byte answer, %.0f ns per call\n", argv[2], request.size(),
              answer_len, elapsed.count() / static_cast<double>(repeats));
  return 0;
}
