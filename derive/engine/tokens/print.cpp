#include "tokens/print.h"

#include "base/vec.h"

#include "tokens/template.h"

namespace memcraft {
namespace {

void print_token(Text& out, const TokenTree& t) {
  if (t.kind == TokenKind::Punct) {
    out += t.ch;
  } else if (t.kind == TokenKind::Fragment) {
    out += t.fragment->text;
  } else {
    out += t.text;
  }
}

const char* open_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return "(";
    case Delimiter::Bracket:
      return "[";
    case Delimiter::Brace:
      return "{";
    case Delimiter::None:
      break;
  }
  return "";
}

const char* close_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return ")";
    case Delimiter::Bracket:
      return "]";
    case Delimiter::Brace:
      return "}";
    case Delimiter::None:
      break;
  }
  return "";
}

// With a stack of the groups being printed rather than by recursion: types nest as deep as the
// input does.
void print_stream(Text& out, TokenSlice top) {
  struct Frame {
    const TokenSlice* stream;
    std::size_t index;
    Delimiter delimiter;
    bool space;  // a space is due before the next token
  };
  Vec<Frame, ArenaBytes> frames{{&top, 0, Delimiter::None, false}};
  while (!frames.empty()) {
    Frame& f = frames.back();
    if (f.index == f.stream->size()) {
      const char* close = close_text(f.delimiter);
      frames.pop_back();
      if (!frames.empty()) out += close;
      continue;
    }
    const TokenTree& t = (*f.stream)[f.index++];
    // An empty invisible group prints nothing and leaves the spacing as it was.
    if (t.is_group(Delimiter::None) && t.stream.empty()) continue;
    if (f.space) out += ' ';
    f.space = !(t.is_punct() && t.spacing == Spacing::Joint);
    if (t.is_group()) {
      out += open_text(t.delimiter);
      frames.push_back(Frame{&t.stream, 0, t.delimiter, false});  // `f` is not used past here
    } else {
      print_token(out, t);
    }
  }
}

}  // namespace

Text to_string(TokenSlice stream) {
  Text out;
  print_stream(out, stream);
  return out;
}

Text to_string(const TokenTree& tree) {
  if (!tree.is_group()) {
    Text out;
    print_token(out, tree);
    return out;
  }
  Text out = open_text(tree.delimiter);
  print_stream(out, tree.stream);
  out += close_text(tree.delimiter);
  return out;
}

}  // namespace memcraft
