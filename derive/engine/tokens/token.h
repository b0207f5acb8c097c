// Token trees as the compiler hands them over and as we hand them back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/span.h"

namespace memcraft {

// A Fragment stands for a run of constant template tokens (see tokens/template.h): quoting
// copies one token instead of the run, and the answer carries the run as text the bridge lexes
// once per request.
enum class TokenKind : std::uint8_t { Ident, Punct, Literal, Group, Fragment };
enum class Delimiter : std::uint8_t { Parenthesis, Bracket, Brace, None };
enum class Spacing : std::uint8_t { Alone, Joint };

struct TokenTree;
using TokenStream = std::vector<TokenTree>;
struct Fragment;

struct TokenTree {
  TokenKind kind = TokenKind::Punct;
  Spacing spacing = Spacing::Alone;       // puncts
  Delimiter delimiter = Delimiter::None;  // groups
  char ch = 0;                            // puncts
  // Exactly as the request carried it (the decoder sets it; whoever changes such a token
  // clears it), so the answer can name it by its span id instead of spelling it out.
  bool from_input = false;
  const Fragment* fragment = nullptr;  // fragments
  std::string text;                    // idents (with `r#` when raw), literals exactly as written
  SpanId span = kCallSite;             // a group's whole span
  SpanId open = kCallSite;             // a group's opening delimiter
  SpanId close = kCallSite;            // a group's closing delimiter
  TokenStream stream;                  // a group's contents

  // Out of line: token trees are copied everywhere, and inlining their members into every
  // caller costs more compile time than it saves at run time.
  TokenTree();
  TokenTree(const TokenTree& other);
  TokenTree(TokenTree&& other) noexcept;
  TokenTree& operator=(const TokenTree& other);
  TokenTree& operator=(TokenTree&& other) noexcept;
  ~TokenTree();

  static TokenTree ident(std::string text, SpanId span = kCallSite);
  static TokenTree punct(char ch, Spacing spacing = Spacing::Alone, SpanId span = kCallSite);
  static TokenTree literal(std::string text, SpanId span = kCallSite);
  static TokenTree group(Delimiter delimiter, TokenStream stream, SpanId span = kCallSite);
  static TokenTree group(Delimiter delimiter, TokenStream stream, SpanId span, SpanId open,
                         SpanId close);

  bool is_ident() const { return kind == TokenKind::Ident; }
  bool is_ident(const char* s) const { return kind == TokenKind::Ident && text == s; }
  bool is_punct() const { return kind == TokenKind::Punct; }
  bool is_punct(char c) const { return kind == TokenKind::Punct && ch == c; }
  bool is_literal() const { return kind == TokenKind::Literal; }
  bool is_group() const { return kind == TokenKind::Group; }
  bool is_group(Delimiter d) const { return kind == TokenKind::Group && delimiter == d; }
  bool is_fragment() const { return kind == TokenKind::Fragment; }

  // The span an error at this token starts with: a group's opening delimiter.
  SpanId first_span() const { return kind == TokenKind::Group ? open : span; }
  // The span an error at this token ends with: a group's closing delimiter.
  SpanId last_span() const { return kind == TokenKind::Group ? close : span; }
};

// Sets every span of the stream, groups included (tokens parsed out of a string literal).
void respan(TokenStream& stream, SpanId span);

// The stream with every fragment replaced by the tokens it stands for, recursively: for readers
// that look at generated tokens one by one (tests, tools).
TokenStream flatten(const TokenStream& stream);

// Room for `n` more tokens, growing geometrically: streams built by repeated appends stay linear.
void reserve_more(TokenStream& out, std::size_t n);

// Appends `more` to `out`.
void extend(TokenStream& out, const TokenStream& more);
void extend(TokenStream& out, TokenStream&& more);

}  // namespace memcraft
