#include "tokens/print.h"

#include "tokens/template.h"

namespace memcraft {
namespace {

void print_stream(std::string& out, const TokenStream& stream);

void print_tree(std::string& out, const TokenTree& t) {
  switch (t.kind) {
    case TokenKind::Ident:
    case TokenKind::Literal:
      out += t.text;
      break;
    case TokenKind::Punct:
      out += t.ch;
      break;
    case TokenKind::Group: {
      const char* open = "";
      const char* close = "";
      switch (t.delimiter) {
        case Delimiter::Parenthesis: open = "("; close = ")"; break;
        case Delimiter::Bracket: open = "["; close = "]"; break;
        case Delimiter::Brace: open = "{"; close = "}"; break;
        case Delimiter::None: break;
      }
      out += open;
      print_stream(out, t.stream);
      out += close;
      break;
    }
    case TokenKind::Fragment:
      out += t.fragment->text;
      break;
  }
}

void print_stream(std::string& out, const TokenStream& stream) {
  bool space = false;
  for (const TokenTree& t : stream) {
    // An empty invisible group prints nothing and leaves the spacing as it was.
    if (t.is_group(Delimiter::None) && t.stream.empty()) continue;
    if (space) out += ' ';
    print_tree(out, t);
    space = !(t.is_punct() && t.spacing == Spacing::Joint);
  }
}

}  // namespace

std::string to_string(const TokenStream& stream) {
  std::string out;
  print_stream(out, stream);
  return out;
}

std::string to_string(const TokenTree& tree) {
  std::string out;
  print_tree(out, tree);
  return out;
}

}  // namespace memcraft
