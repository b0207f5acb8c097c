// memcraft-expand: runs our derives on every item of a .rs file and prints what they generate,
// so the engine can be tried and debugged without the compiler (usage in kUsage below).
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "entry/registry.h"
#include "tokens/lexer.h"
#include "tokens/literal.h"
#include "tokens/print.h"

using namespace memcraft;

namespace {

// Reads one Rust file, lexes it into a token tree, cuts that into items and runs the chosen
// derives on each struct, enum or union, printing generated code or located errors. Source ties
// the stages together: the lexer fills its table of span offsets, and its line index must be built
// before any location is printed. Derives come either from an item's own attributes or from the
// command line, which replaces them. Output is laid out one item a line, and rustfmt's version
// takes its place only when that run succeeds.
const char kUsage[] =
    "usage: memcraft-expand [--rustfmt] FILE.rs [DERIVE...]\n"
    "\n"
    "Runs memcraft's derives on the structs, enums and unions of FILE.rs and prints what they\n"
    "generate, one item a line, each derive's output under a `// derive(Name) at file:line:col`\n"
    "comment. An error prints as `file:line:col: error: message`.\n"
    "\n"
    "  DERIVE...   run only these derives (Pod, Zeroable, ...), on every item; without them,\n"
    "              each item gets the derives of ours its #[derive(...)] attributes name\n"
    "  --rustfmt   format the output with rustfmt, when it is on PATH\n"
    "  -h, --help  print this help\n"
    "\n"
    "Exit status: 0 when every derive generated code, 1 when one reported an error, 2 on bad\n"
    "arguments or an unreadable file.\n";

// Appends to `out` and returns false only when the file can't be opened. Binary mode avoids
// newline translation, so offsets into the text match the bytes on disk.
bool read_file(const char* path, std::string& out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return true;
}

// Turns span ids into `path:line:col` text. `path` is borrowed, so the string behind it must
// outlive this object.
struct Source {
  const char* path;
  std::string text;
  Vec<std::uint32_t> positions;  // byte offset of span id i + 1

  Vec<std::size_t> line_starts;  // byte offset of each line

  // Must run once, after `text` is loaded and before `where`, which reads `line_starts[lo]`
  // without checking for an empty list. The leading 0 gives even an empty file a first line.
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
    // Columns count characters, not bytes: UTF-8 continuation bytes, whose top bits are 10, are
    // skipped, so a two-byte letter moves the column by one.
    std::size_t col = 1;
    for (std::size_t i = line_starts[lo]; i < offset && i < text.size(); ++i)
      if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++col;
    return std::string(path) + ":" + std::to_string(lo + 1) + ":" + std::to_string(col);
  }
};

const DeriveRecord* find_derive(std::string_view name) {
  for (const DeriveRecord& d : kDerives)
    if (name == d.name) return &d;
  return nullptr;
}

struct FoundItem {
  TokenStream tokens;
  Vec<std::pair<const DeriveRecord*, SpanId>> derives;  // with the derive name's span
};

// The derives of ours named in one `#[derive(...)]` attribute's bracket group.
void collect_derives(const TokenTree& bracket, FoundItem& item) {
  TokenSlice s = bracket.stream;
  if (s.size() != 2 || !s[0].is_ident("derive") || !s[1].is_group(Delimiter::Parenthesis)) return;
  TokenSlice list = s[1].stream;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_ident()) continue;
    // Only the last segment of a path is looked up: in `memcraft::Pod, Debug`, `memcraft` is
    // followed by a colon and skipped, `Pod` is followed by a comma and tried. Names that aren't
    // in kDerives are dropped silently.
    bool last_segment = i + 1 >= list.size() || list[i + 1].is_punct(',');
    if (!last_segment) continue;
    if (const DeriveRecord* d = find_derive(list[i].text))
      item.derives.push_back({d, list[i].span});
  }
}

// Splits a token stream into items: attributes, then tokens up to a top-level `;` or brace group.
// Recurses into `mod name { ... }`.
void find_items(TokenSlice s, Vec<FoundItem>& out) {
  std::size_t i = 0;
  while (i < s.size()) {
    FoundItem item;
    std::size_t start = i;
    // Attributes are consumed here so that their derives are collected, but `start` stays in front
    // of them: the derives need to see attributes such as `#[repr(u8)]` in the item's tokens.
    while (i + 1 < s.size() && s[i].is_punct('#') && s[i + 1].is_group(Delimiter::Bracket)) {
      collect_derives(s[i + 1], item);
      i += 2;
    }
    bool is_adt = false;
    // Depth of open angle brackets. While it is above 0, a brace group doesn't end the item, so a
    // const generic default such as `<const N: usize = { 3 }>` stays inside its struct.
    int angle = 0;
    for (; i < s.size(); ++i) {
      const TokenTree& t = s[i];
      if (t.is_ident("struct") || t.is_ident("enum") || t.is_ident("union")) is_adt = true;
      // The module's contents are searched as a stream of their own, then the keyword, name and
      // body are stepped over together.
      if (t.is_ident("mod") && i + 2 < s.size() && s[i + 2].is_group(Delimiter::Brace)) {
        find_items(s[i + 2].stream, out);
        i += 3;
        break;
      }
      if (t.is_punct('<')) ++angle;
      // The `>` of an arrow, as in `F: Fn() -> u8`, follows a joint `-` and must not close a
      // bracket; otherwise the depth would reach 0 too early.
      if (t.is_punct('>') && angle > 0 &&
          !(i > 0 && s[i - 1].is_punct('-') && s[i - 1].spacing == Spacing::Joint))
        --angle;
      if (angle == 0 && (t.is_punct(';') || t.is_group(Delimiter::Brace))) {
        ++i;
        break;
      }
    }
    // Functions, impls and other items have been stepped over by now and are dropped, along with
    // any derives collected from their attributes.
    if (is_adt) {
      item.tokens.assign(s.begin() + static_cast<std::ptrdiff_t>(start),
                         s.begin() + static_cast<std::ptrdiff_t>(i));
      out.push_back(std::move(item));
    }
  }
}

// One generated item a line: a newline after each top-level `;`, and after a top-level brace
// group unless a `;` follows it (`const _: () = { ... };` stays on one line).
std::string format_lines(TokenSlice s) {
  std::string out;
  TokenStream line;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const TokenTree& t = s[i];
    line.push_back(t);
    bool ends_item = t.is_punct(';') || (t.is_group(Delimiter::Brace) &&
                                         !(i + 1 < s.size() && s[i + 1].is_punct(';')));
    if (ends_item) {
      out += to_string(line) + "\n";
      line.clear();
    }
  }
  // Tokens left after the last `;` or brace group still get a line, so no output is lost.
  if (!line.empty()) out += to_string(line) + "\n";
  return out;
}

// Returns the first match in PATH order, or an empty path when there is none or PATH is unset.
// Empty PATH entries are skipped, and the error_code overload makes an unreadable directory count
// as no match instead of throwing.
std::filesystem::path find_on_path(const std::string& program) {
#ifdef _WIN32
  const char separator = ';';
  const std::string names[] = {program + ".exe", program};
#else
  const char separator = ':';
  const std::string names[] = {program, program};
#endif
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  std::error_code ignored;
  while (std::getline(dirs, dir, separator))
    for (const std::string& name : names)
      if (!dir.empty() &&
          std::filesystem::is_regular_file(std::filesystem::path(dir) / name, ignored))
        return std::filesystem::path(dir) / name;
  return {};
}

// The text through rustfmt, or nothing when rustfmt fails (the caller falls back to lines).
std::string through_rustfmt(const std::filesystem::path& rustfmt, const std::string& text) {
  std::error_code ignored;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ignored);
  // Unique among concurrent runs: the clock, and this call's number within the run.
  static int counter = 0;
  auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  std::string stem = "memcraft-expand-" + std::to_string(now) + "-" + std::to_string(++counter);
  std::filesystem::path in = dir / (stem + ".rs"), out = dir / (stem + ".out");
  // The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
  // the file closed before rustfmt opens it.
  std::ofstream(in, std::ios::binary) << text;
  // Both output streams go to the file, which keeps rustfmt's diagnostics out of this tool's own
  // output. The file is read only when the exit status is 0.
  std::string command = "\"" + rustfmt.string() + "\" --edition 2021 --emit stdout \"" +
                        in.string() + "\" > \"" + out.string() + "\" 2>&1";
  int status = std::system(command.c_str());
  std::string formatted;
  if (status == 0 && read_file(out.string().c_str(), formatted)) {
    // rustfmt's stdout mode names the file on a line of its own first.
    std::size_t first = formatted.find('\n');
    // The first line is removed only if it is exactly the input path and a colon, so code is kept
    // when no such header was printed. One blank line after it goes too.
    if (first != std::string::npos && formatted.compare(0, first, in.string() + ":") == 0)
      formatted.erase(0, first + 1);
    if (formatted.size() > 1 && formatted.compare(0, 1, "\n") == 0) formatted.erase(0, 1);
  } else {
    formatted.clear();
  }
  std::filesystem::remove(in, ignored);
  std::filesystem::remove(out, ignored);
  return formatted;
}

// rustfmt leaves alone the attributes it cannot read as its own meta items (a derive of
// `:: core :: clone :: Clone`), so they would keep the token printer's spacing: each attribute
// (from a `#[` that starts a line to its `]`, however many lines rustfmt wrapped it over) gets
// rustfmt's spacing of paths outside its strings: no space after `::`, nor before it within a
// path.
std::string tidy_attribute_lines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  int depth = 0;  // of brackets inside the attribute being copied; 0 outside attributes
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (depth == 0) {
      const std::size_t newline = out.rfind('\n');
      const bool line_start =
          out.find_first_not_of(' ', newline == std::string::npos ? 0 : newline + 1) ==
          std::string::npos;
      if (c == '#' && line_start && text.compare(i, 2, "#[") == 0) depth = -1;  // at its `[`
      out += c;
      continue;
    }
    if (c == '"') {
      std::size_t close = i + 1;
      while (close < text.size() && text[close] != '"') close += text[close] == '\\' ? 2 : 1;
      close = std::min(close, text.size() - 1);
      out.append(text, i, close - i + 1);
      i = close;
    } else if (c == ':' && i + 1 < text.size() && text[i + 1] == ':') {
      // A path's `::` joins its segments; a leading one keeps the space before it (`, ::core`).
      std::size_t kept = out.size();
      while (kept > 0 && out[kept - 1] == ' ') --kept;
      const char before = kept > 0 ? out[kept - 1] : ' ';
      if (std::isalnum(static_cast<unsigned char>(before)) || before == '_' || before == '>')
        out.resize(kept);
      out += "::";
      for (i += 2; i < text.size() && text[i] == ' ';) ++i;
      --i;
    } else {
      if (c == '[' || c == '(') depth = depth < 0 ? 1 : depth + 1;
      if (c == ']' || c == ')') --depth;
      out += c;
    }
  }
  return out;
}

// A compile error as we render it: `::core::compile_error! { "message" }`.
bool as_compile_error(TokenSlice s, std::string& message, SpanId& span) {
  // Counting each colon as a token, the eight are `:` `:` `core` `:` `:` `compile_error` `!` and
  // the brace group, which puts the name at index 5 and the message at 7.
  if (s.size() != 8 || !s[5].is_ident("compile_error") || !s[7].is_group(Delimiter::Brace) ||
      s[7].stream.size() != 1 || !s[7].stream[0].is_literal())
    return false;
  // Unescapes the message for display, or shows the literal as written if it doesn't parse as a
  // string.
  auto lit = parse_string_literal(s[7].stream[0].text);
  message = std::string(lit ? lit->value.view() : s[7].stream[0].text);
  // The place to report is carried by the span of the first token, not by the message literal.
  span = s[0].span;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool use_rustfmt = false;
  Vec<std::string> args;
  for (int a = 1; a < argc; ++a) {
    std::string arg = argv[a];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--rustfmt") {
      use_rustfmt = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "memcraft-expand: unknown option %s\n\n%s", arg.c_str(), kUsage);
      return 2;
    } else {
      args.push_back(arg);
    }
  }
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::filesystem::path rustfmt;
  if (use_rustfmt) {
    rustfmt = find_on_path("rustfmt");
    if (rustfmt.empty())
      std::fprintf(stderr, "memcraft-expand: rustfmt is not on PATH; printing one item a line\n");
  }
  Source src{args[0].c_str(), {}, {}, {}};
  if (!read_file(src.path, src.text)) {
    std::fprintf(stderr, "memcraft-expand: cannot read %s\n", src.path);
    return 2;
  }
  src.index_lines();
  LexOptions options;
  options.number_spans = true;
  options.positions = &src.positions;
  auto tokens = lex(src.text, options);
  if (!tokens) {
    std::printf("%s: error: %s\n", src.where(tokens.error().start, kCallSite).c_str(),
                std::string(tokens.error().message).c_str());
    return 1;
  }
  Vec<const DeriveRecord*> only;
  for (std::size_t a = 1; a < args.size(); ++a) {
    const DeriveRecord* d = find_derive(args[a]);
    if (!d) {
      std::fprintf(stderr, "memcraft-expand: unknown derive %s\n", args[a].c_str());
      return 2;
    }
    only.push_back(d);
  }
  Vec<FoundItem> items;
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
      std::string text = format_lines(out);
      if (!rustfmt.empty()) {
        std::string formatted = through_rustfmt(rustfmt, text);
        if (!formatted.empty()) text = tidy_attribute_lines(formatted);
      }
      std::printf("// derive(%s) at %s\n%s\n", derive->name,
                  src.where(call_site, call_site).c_str(), text.c_str());
    }
  }
  return errors ? 1 : 0;
}
