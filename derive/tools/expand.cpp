// memcraft-expand: runs our derives on every item of a .rs file and prints what they generate,
// so the engine can be tried and debugged without the compiler.
//
//   memcraft-expand file.rs            every derive of ours named in a #[derive(...)]
//   memcraft-expand file.rs Pod Zeroable   only these derives, on every struct/enum/union
#include <cstdio>
#include <string>
#include <vector>

#include "entry/registry.h"
#include "tokens/lexer.h"
#include "tokens/literal.h"
#include "tokens/print.h"

using namespace memcraft;

namespace {

bool read_file(const char* path, std::string& out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return true;
}

struct Source {
  const char* path;
  std::string text;
  std::vector<std::uint32_t> positions;  // byte offset of span id i + 1

  std::vector<std::size_t> line_starts;  // byte offset of each line

  void index_lines() {
    line_starts.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') line_starts.push_back(i + 1);
  }

  std::string where(SpanId span, SpanId call_site) const {
    if (span == kCallSite) span = call_site;
    std::size_t offset = span >= 1 && span - 1 < positions.size() ? positions[span - 1] : 0;
    std::size_t lo = 0, hi = line_starts.size();
    while (hi - lo > 1) {
      std::size_t mid = (lo + hi) / 2;
      (line_starts[mid] <= offset ? lo : hi) = mid;
    }
    std::size_t col = 1;
    for (std::size_t i = line_starts[lo]; i < offset && i < text.size(); ++i)
      if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++col;
    return std::string(path) + ":" + std::to_string(lo + 1) + ":" + std::to_string(col);
  }
};

const DeriveRecord* find_derive(const std::string& name) {
  for (const DeriveRecord& d : kDerives)
    if (name == d.name) return &d;
  return nullptr;
}

struct FoundItem {
  TokenStream tokens;
  std::vector<std::pair<const DeriveRecord*, SpanId>> derives;  // with the derive name's span
};

// The derives of ours named in one `#[derive(...)]` attribute's bracket group.
void collect_derives(const TokenTree& bracket, FoundItem& item) {
  const TokenStream& s = bracket.stream;
  if (s.size() != 2 || !s[0].is_ident("derive") || !s[1].is_group(Delimiter::Parenthesis)) return;
  const TokenStream& list = s[1].stream;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_ident()) continue;
    bool last_segment = i + 1 >= list.size() || list[i + 1].is_punct(',');
    if (!last_segment) continue;
    if (const DeriveRecord* d = find_derive(list[i].text)) item.derives.push_back({d, list[i].span});
  }
}

// Splits a token stream into items: attributes, then tokens up to a top-level `;` or brace group.
// Recurses into `mod name { ... }`.
void find_items(const TokenStream& s, std::vector<FoundItem>& out) {
  std::size_t i = 0;
  while (i < s.size()) {
    FoundItem item;
    std::size_t start = i;
    while (i + 1 < s.size() && s[i].is_punct('#') && s[i + 1].is_group(Delimiter::Bracket)) {
      collect_derives(s[i + 1], item);
      i += 2;
    }
    bool is_adt = false;
    int angle = 0;
    for (; i < s.size(); ++i) {
      const TokenTree& t = s[i];
      if (t.is_ident("struct") || t.is_ident("enum") || t.is_ident("union")) is_adt = true;
      if (t.is_ident("mod") && i + 2 < s.size() && s[i + 2].is_group(Delimiter::Brace)) {
        find_items(s[i + 2].stream, out);
        i += 3;
        break;
      }
      if (t.is_punct('<')) ++angle;
      if (t.is_punct('>') && angle > 0 && !(i > 0 && s[i - 1].is_punct('-') &&
                                            s[i - 1].spacing == Spacing::Joint))
        --angle;
      if (angle == 0 && (t.is_punct(';') || t.is_group(Delimiter::Brace))) {
        ++i;
        break;
      }
    }
    if (is_adt) {
      item.tokens.assign(s.begin() + static_cast<std::ptrdiff_t>(start),
                         s.begin() + static_cast<std::ptrdiff_t>(i));
      out.push_back(std::move(item));
    }
  }
}

// One generated item a line: a newline after each top-level `;` and brace group.
std::string format(const TokenStream& s) {
  std::string out;
  TokenStream line;
  for (const TokenTree& t : s) {
    line.push_back(t);
    if (t.is_punct(';') || t.is_group(Delimiter::Brace)) {
      out += to_string(line) + "\n";
      line.clear();
    }
  }
  if (!line.empty()) out += to_string(line) + "\n";
  return out;
}

// A compile error as we render it: `::core::compile_error! { "message" }`.
bool as_compile_error(const TokenStream& s, std::string& message, SpanId& span) {
  if (s.size() != 8 || !s[5].is_ident("compile_error") || !s[7].is_group(Delimiter::Brace) ||
      s[7].stream.size() != 1)
    return false;
  auto lit = parse_string_literal(s[7].stream[0].text);
  message = lit ? lit->value : s[7].stream[0].text;
  span = s[0].span;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: memcraft-expand FILE.rs [DERIVE...]\n");
    return 2;
  }
  Source src{argv[1], {}, {}, {}};
  if (!read_file(argv[1], src.text)) {
    std::fprintf(stderr, "memcraft-expand: cannot read %s\n", argv[1]);
    return 2;
  }
  src.index_lines();
  LexOptions options;
  options.number_spans = true;
  options.positions = &src.positions;
  auto tokens = lex(src.text, options);
  if (!tokens) {
    std::printf("%s: error: %s\n", src.where(tokens.error().start, kCallSite).c_str(),
                tokens.error().message.c_str());
    return 1;
  }
  std::vector<const DeriveRecord*> only;
  for (int a = 2; a < argc; ++a) {
    const DeriveRecord* d = find_derive(argv[a]);
    if (!d) {
      std::fprintf(stderr, "memcraft-expand: unknown derive %s\n", argv[a]);
      return 2;
    }
    only.push_back(d);
  }
  std::vector<FoundItem> items;
  find_items(*tokens, items);
  int errors = 0;
  for (FoundItem& item : items) {
    if (!only.empty()) {
      item.derives.clear();
      for (const DeriveRecord* d : only) item.derives.push_back({d, item.tokens.front().span});
    }
    for (const auto& [derive, call_site] : item.derives) {
      TokenStream out = flatten(derive->entry(item.tokens));
      std::string message;
      SpanId span = kCallSite;
      if (as_compile_error(out, message, span)) {
        std::printf("%s: error: %s\n", src.where(span, call_site).c_str(), message.c_str());
        ++errors;
        continue;
      }
      std::printf("// derive(%s) at %s\n%s\n", derive->name, src.where(call_site, call_site).c_str(),
                  format(out).c_str());
    }
  }
  return errors ? 1 : 0;
}
