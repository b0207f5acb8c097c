/*
 * Turns Rust source text into nested token trees in one forward pass over the bytes. The main loop
 * drops blanks and comments, opens or closes a group on a delimiter, and hands other characters to
 * the token reader, which picks a literal, identifier, lifetime or punctuation from a few
 * characters of lookahead. Groups under construction live on an explicit stack, and finished
 * tokens go to the innermost one. The position, the span counter and the error are shared state:
 * helpers record a failure there and the main loop returns it. Nothing resets that state, so a
 * lexer object serves for one run.
 */
#include "tokens/lexer.h"

#include <utility>

#include "base/punct.h"
#include "tokens/chars.h"
#include "tokens/literal.h"

namespace memcraft {
namespace {

class Lexer {
 public:
  Lexer(StringView src, const LexOptions& options) : src_(src), options_(options) {}

  Result<TokenStream> run() {
    // The bottom frame collects the top-level tokens and has no delimiter, so a stack size of 1
    // means that no group is open.
    Vec<Frame, ArenaBytes> stack;
    stack.push_back(Frame{});
    while (true) {
      skip_trivia_and_docs(stack.back().tokens);
      if (failed_) return std::move(error_);
      if (pos_ >= src_.size()) break;
      char c = src_[pos_];
      if (c == '(' || c == '[' || c == '{') {
        // Counting the bottom frame, this allows kMaxNesting open groups and refuses the next one.
        // Nesting grows this stack and not the call depth.
        if (stack.size() > kMaxNesting) return fail_here("delimiters nested too deeply");
        Frame f;
        f.open_char = c;
        // The opening delimiter takes its id before the contents are lexed, which keeps numbered
        // ids in source order.
        f.open_span = next_span(pos_);
        ++pos_;
        stack.push_back(std::move(f));
        continue;
      }
      if (c == ')' || c == ']' || c == '}') {
        if (stack.size() == 1) return fail_here("unexpected closing delimiter");
        Frame f = std::move(stack.back());
        stack.pop_back();
        char want = f.open_char == '(' ? ')' : f.open_char == '[' ? ']' : '}';
        if (c != want) return fail_here("mismatched closing delimiter");
        SpanId close = next_span(pos_);
        ++pos_;
        Delimiter d = c == ')'   ? Delimiter::Parenthesis
                      : c == ']' ? Delimiter::Bracket
                                 : Delimiter::Brace;
        stack.back().tokens.push_back(
            TokenTree::group(d, std::move(f.tokens), f.open_span, f.open_span, close));
        continue;
      }
      if (!lex_token(stack.back().tokens)) return std::move(error_);
    }
    // Here `pos_` is at the end of the source, so the error points there and not at the delimiter
    // left open.
    if (stack.size() != 1) return fail_here("unclosed delimiter");
    return std::move(stack.back().tokens);
  }

 private:
  struct Frame {
    char open_char = 0;
    SpanId open_span = kCallSite;
    TokenStream tokens;
  };

  // Has a side effect when numbering: it uses up an id and records the byte offset, which keeps
  // ids and `positions` in step. With first_span 1, the third call returns 3 and fills entry 2 of
  // a list that began empty. Call it once per token, in source order.
  SpanId next_span(std::size_t at) {
    if (!options_.number_spans) return options_.span;
    SpanId id = options_.first_span + counter_++;
    if (options_.positions) options_.positions->push_back(static_cast<std::uint32_t>(at));
    return id;
  }

  // Errors take a numbered span as tokens do, so their byte offset can be looked up in
  // `positions`. The error is returned for `run` to pass on directly, while the bool helpers
  // discard it with a comma expression.
  SpannedError fail_here(const char* message) {
    failed_ = true;
    error_ = SpannedError::at(next_span(pos_), message);
    return error_;
  }

  char peek(std::size_t ahead = 0) const {
    return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0';
  }

  // Skips whitespace and comments; doc comments become attributes in `out`.
  void skip_trivia_and_docs(TokenStream& out) {
    while (pos_ < src_.size() && !failed_) {
      char c = src_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
        continue;
      }
      if (c == '/' && peek(1) == '/') {
        std::size_t start = pos_;
        std::size_t end = src_.find('\n', pos_);
        if (end == StringView::npos) end = src_.size();
        StringView line = src_.substr(pos_, end - pos_);
        pos_ = end;
        bool outer = line.size() >= 3 && line[2] == '/' && !(line.size() >= 4 && line[3] == '/');
        bool inner = line.size() >= 3 && line[2] == '!';
        if (outer || inner) {
          Text text(line.substr(3));
          // The search stops at the newline, so with CRLF line ends the carriage return would
          // otherwise become part of the doc text.
          if (!text.empty() && text.back() == '\r') text.pop_back();
          push_doc(out, std::move(text), inner, start);
        }
        continue;
      }
      if (c == '/' && peek(1) == '*') {
        std::size_t start = pos_;
        int depth = 0;
        std::size_t i = pos_;
        while (i < src_.size()) {
          if (src_[i] == '/' && i + 1 < src_.size() && src_[i + 1] == '*') {
            ++depth;
            i += 2;
          } else if (src_[i] == '*' && i + 1 < src_.size() && src_[i + 1] == '/') {
            --depth;
            i += 2;
            if (depth == 0) break;
          } else {
            ++i;
          }
        }
        if (depth != 0) {
          fail_here("unterminated block comment");
          return;
        }
        StringView body = src_.substr(start, i - start);
        pos_ = i;
        // `/** x */` and `/*! x */` are doc comments; `/**/` and `/*** x */` are not.
        bool outer = body.size() >= 5 && body[2] == '*' && body[3] != '*';
        bool inner = body.size() >= 5 && body[2] == '!';
        if (outer || inner) push_doc(out, Text(body.substr(3, body.size() - 5)), inner, start);
        continue;
      }
      break;
    }
  }

  void push_doc(TokenStream& out, Text text, bool inner, std::size_t at) {
    // One span is shared by the whole attribute, since its tokens come from a single comment.
    SpanId span = next_span(at);
    out.push_back(TokenTree::punct('#', inner ? Spacing::Joint : Spacing::Alone, span));
    if (inner) out.push_back(TokenTree::punct('!', Spacing::Alone, span));
    TokenStream body;
    body.push_back(TokenTree::ident("doc", span));
    body.push_back(TokenTree::punct('=', Spacing::Alone, span));
    body.push_back(TokenTree::literal(string_literal(text), span));
    out.push_back(TokenTree::group(Delimiter::Bracket, std::move(body), span));
  }

  void skip_suffix() {
    if (std::size_t len = ident_start_at(src_, pos_)) pos_ = ident_continue_end(src_, pos_ + len);
  }

  // Skips a quoted body starting after the opening quote; handles backslash escapes.
  bool skip_quoted(char quote) {
    while (pos_ < src_.size()) {
      char c = src_[pos_];
      if (c == '\\') {
        // Stepping over the escaped character keeps an escaped quote from ending the literal. A
        // backslash as the last character puts `pos_` past the end, which stops the loop and
        // counts as unterminated.
        pos_ += 2;
        continue;
      }
      ++pos_;
      if (c == quote) return true;
    }
    return false;
  }

  // Skips a raw string starting at the `#`s or the quote after `r`.
  bool skip_raw() {
    std::size_t hashes = 0;
    while (peek() == '#') {
      ++hashes;
      ++pos_;
    }
    if (peek() != '"') return false;
    ++pos_;
    while (pos_ < src_.size()) {
      if (src_[pos_] == '"') {
        std::size_t n = 0;
        while (n < hashes && pos_ + 1 + n < src_.size() && src_[pos_ + 1 + n] == '#') ++n;
        // A quote with fewer `#`s is content: in `r##"x"#y"##` the quote after x is followed by
        // one of the two needed and is passed over.
        if (n == hashes) {
          pos_ += 1 + hashes;
          return true;
        }
      }
      ++pos_;
    }
    return false;
  }

  bool literal_from(std::size_t start, TokenStream& out) {
    skip_suffix();
    out.push_back(TokenTree::literal(src_.substr(start, pos_ - start), next_span(start)));
    return true;
  }

  bool lex_number(TokenStream& out) {
    std::size_t start = pos_;
    if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'o' || peek(1) == 'b')) {
      // Takes digits and suffix in one run, as in `0x_FFu8`; whether the digits fit the base is
      // not checked here.
      pos_ = ident_continue_end(src_, pos_ + 2);
      return literal_from(start, out);
    }
    while (pos_ < src_.size() && (is_digit(src_[pos_]) || src_[pos_] == '_')) ++pos_;
    // A fraction, unless `..` (range) or a method/field access `1.foo`.
    if (peek() == '.' && peek(1) != '.' && ident_start_at(src_, pos_ + 1) == 0) {
      ++pos_;
      while (pos_ < src_.size() && (is_digit(src_[pos_]) || src_[pos_] == '_')) ++pos_;
    }
    // Without a digit here, the `e` is left for the suffix step. In `2.5E-3f64` the two characters
    // skipped are `E-`, then 3 is read as digits and f64 as the suffix.
    if ((peek() == 'e' || peek() == 'E') &&
        (is_digit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && is_digit(peek(2))))) {
      pos_ += 2;
      while (pos_ < src_.size() && (is_digit(src_[pos_]) || src_[pos_] == '_')) ++pos_;
    }
    return literal_from(start, out);
  }

  bool lex_token(TokenStream& out) {
    std::size_t start = pos_;
    char c = src_[pos_];
    if (is_digit(c)) return lex_number(out);
    if (c == '"') {
      ++pos_;
      if (!skip_quoted('"')) return fail_here("unterminated string literal"), false;
      return literal_from(start, out);
    }
    // Prefixed literals are tested before identifiers, because r, b and c also start identifiers.
    // `r#` counts as a raw string if a quote or another `#` follows; `r#type` falls through to the
    // raw identifier case.
    if ((c == 'r' && (peek(1) == '"' || (peek(1) == '#' && (peek(2) == '"' || peek(2) == '#')))) ||
        ((c == 'b' || c == 'c') && peek(1) == 'r' &&
         (peek(2) == '"' || (peek(2) == '#' && (peek(3) == '"' || peek(3) == '#'))))) {
      pos_ += c == 'r' ? 1 : 2;
      if (!skip_raw()) return fail_here("unterminated raw string literal"), false;
      return literal_from(start, out);
    }
    if ((c == 'b' || c == 'c') && peek(1) == '"') {
      pos_ += 2;
      if (!skip_quoted('"')) return fail_here("unterminated string literal"), false;
      return literal_from(start, out);
    }
    if (c == 'b' && peek(1) == '\'') {
      pos_ += 2;
      if (!skip_quoted('\'')) return fail_here("unterminated byte literal"), false;
      return literal_from(start, out);
    }
    if (c == '\'') return lex_quote(out);
    if (c == 'r' && peek(1) == '#' && ident_start_at(src_, pos_ + 2)) {
      std::size_t end = ident_continue_end(src_, pos_ + 2 + ident_start_at(src_, pos_ + 2));
      StringView word = src_.substr(pos_ + 2, end - pos_ - 2);
      if (!can_be_raw(word)) {
        // Sets the failure flag and the span; the message is replaced afterwards because it has to
        // include the word.
        fail_here("");
        error_.message = "`" + Text(word) + "` cannot be a raw identifier";
        return false;
      }
      pos_ = end;
      out.push_back(TokenTree::ident(src_.substr(start, pos_ - start), next_span(start)));
      return true;
    }
    if (std::size_t len = ident_start_at(src_, pos_)) {
      pos_ = ident_continue_end(src_, pos_ + len);
      out.push_back(TokenTree::ident(src_.substr(start, pos_ - start), next_span(start)));
      return true;
    }
    if (is_punct_char(c) && c != '\'') {
      ++pos_;
      // Joint only with a punct that follows: a lifetime's `'` is not one.
      Spacing spacing = pos_ < src_.size() && is_punct_char(src_[pos_]) && src_[pos_] != '\''
                            ? Spacing::Joint
                            : Spacing::Alone;
      out.push_back(TokenTree::punct(c, spacing, next_span(start)));
      return true;
    }
    fail_here("unknown start of token");
    return false;
  }

  // A char literal `'x'` / `'\n'`, or a lifetime `'a` (a joint `'` and an identifier).
  bool lex_quote(TokenStream& out) {
    std::size_t start = pos_;
    char n = peek(1);
    bool lifetime_start = ident_start_at(src_, pos_ + 1) != 0 || (n == 'r' && peek(2) == '#');
    if (lifetime_start) {
      // `'a'` is a char; `'a` and `'abc` are lifetimes. Find the end of the identifier.
      std::size_t i = pos_ + 1;
      if (n == 'r' && peek(2) == '#') i += 2;
      // Consume one UTF-8 character at least.
      ++i;
      while (i < src_.size() && (static_cast<unsigned char>(src_[i]) & 0xC0) == 0x80) ++i;
      std::size_t ident_end = i;
      ident_end = ident_continue_end(src_, ident_end);
      // `i` is just after the first character. For `'a'` a quote stands there, so it is a char;
      // for `'abc` it is b, so the name runs on to `ident_end`.
      bool is_char = i < src_.size() && src_[i] == '\'';
      if (!is_char) {
        // The quote and the name get separate spans, so a lifetime uses two ids.
        out.push_back(TokenTree::punct('\'', Spacing::Joint, next_span(start)));
        std::size_t id_start = pos_ + 1;
        pos_ = ident_end;
        out.push_back(
            TokenTree::ident(src_.substr(id_start, ident_end - id_start), next_span(id_start)));
        return true;
      }
    }
    ++pos_;
    if (!skip_quoted('\'')) return fail_here("unterminated character literal"), false;
    return literal_from(start, out);
  }

  StringView src_;
  LexOptions options_;
  std::size_t pos_ = 0;
  SpanId counter_ = 0;
  bool failed_ = false;
  SpannedError error_;
};

}  // namespace

Result<TokenStream> lex(StringView source, const LexOptions& options) {
  Lexer lexer(source, options);
  return lexer.run();
}

}  // namespace memcraft
