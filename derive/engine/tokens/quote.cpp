#include "tokens/quote.h"

#include "tokens/lexer.h"

namespace memcraft {
namespace {

class Expander {
 public:
  explicit Expander(std::initializer_list<QuoteArg> args) : args_(args) {}

  // `consume`: the template is ours to take from (it is not repeated), so its tokens are
  // moved into the output instead of copied.
  void expand(TokenStream& tmpl, TokenStream& out, std::size_t index, bool consume) const {
    out.reserve(out.size() + tmpl.size());
    for (std::size_t i = 0; i < tmpl.size(); ++i) {
      TokenTree& t = tmpl[i];
      if (t.is_punct('#') && i + 1 < tmpl.size()) {
        TokenTree& next = tmpl[i + 1];
        if (next.is_ident()) {
          if (const QuoteArg* arg = find(next.text)) {
            if (arg->tree) {
              out.push_back(*arg->tree);
              if (out.back().is_punct()) out.back().spacing = Spacing::Alone;
            } else if (arg->single) {
              splice(out, *arg->single);
            } else if (arg->list && index < arg->list->size()) {
              splice(out, (*arg->list)[index]);
            }
            ++i;
            continue;
          }
        } else if (next.is_group(Delimiter::Parenthesis)) {
          // `#( ... )*` or `#( ... ) sep *`.
          std::size_t j = i + 2;
          const TokenTree* separator = nullptr;
          if (j < tmpl.size() && tmpl[j].is_punct() && !tmpl[j].is_punct('*')) {
            separator = &tmpl[j];
            ++j;
          }
          if (j < tmpl.size() && tmpl[j].is_punct('*')) {
            std::size_t count = repetitions(next.stream);
            for (std::size_t k = 0; k < count; ++k) {
              if (k > 0 && separator) out.push_back(TokenTree::punct(separator->ch));
              expand(next.stream, out, k, false);
            }
            i = j;
            continue;
          }
        }
      }
      if (t.is_group()) {
        TokenStream inner;
        expand(t.stream, inner, index, consume);
        out.push_back(TokenTree::group(t.delimiter, std::move(inner)));
      } else {
        bool joins_interpolation = t.is_punct() && i + 1 < tmpl.size() && tmpl[i + 1].is_punct('#');
        if (consume) {
          out.push_back(std::move(t));
        } else {
          out.push_back(t);
        }
        // `<#ty` lexes as a joint `<`; it must not fuse with a value that starts with `<`.
        if (joins_interpolation) out.back().spacing = Spacing::Alone;
      }
    }
  }

 private:
  const QuoteArg* find(const std::string& name) const {
    for (const QuoteArg& a : args_)
      if (a.name == name) return &a;
    return nullptr;
  }

  // The number of repetitions: the shortest list named inside the repeated group.
  std::size_t repetitions(const TokenStream& tmpl) const {
    std::size_t count = static_cast<std::size_t>(-1);
    collect(tmpl, count);
    return count == static_cast<std::size_t>(-1) ? 0 : count;
  }

  void collect(const TokenStream& tmpl, std::size_t& count) const {
    for (std::size_t i = 0; i < tmpl.size(); ++i) {
      const TokenTree& t = tmpl[i];
      if (t.is_punct('#') && i + 1 < tmpl.size() && tmpl[i + 1].is_ident()) {
        const QuoteArg* arg = find(tmpl[i + 1].text);
        if (arg && arg->list && arg->list->size() < count) count = arg->list->size();
      }
      if (t.is_group()) collect(t.stream, count);
    }
  }

  // A value ends where it ends: its last punct was joint only with what followed it in the
  // source (`Vec<u8>,`), and must not fuse with the template's next token (`>` into `>>`).
  static void splice(TokenStream& out, const TokenStream& value) {
    extend(out, value);
    if (!value.empty() && out.back().is_punct()) out.back().spacing = Spacing::Alone;
  }

  std::initializer_list<QuoteArg> args_;
};

}  // namespace

void quote_into(TokenStream& out, std::string_view tmpl, std::initializer_list<QuoteArg> args) {
  auto lexed = lex(tmpl);
  if (!lexed) return;
  Expander(args).expand(*lexed, out, 0, true);
}

TokenStream quote(std::string_view tmpl, std::initializer_list<QuoteArg> args) {
  TokenStream out;
  quote_into(out, tmpl, args);
  return out;
}

}  // namespace memcraft
