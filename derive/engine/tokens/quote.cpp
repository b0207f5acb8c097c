/*
 * Expands a token template, putting arguments in place of `#name` and repeating `#( ... )*` once
 * per list element. `quote_into` appends to the caller's stream, and `quote` starts from an empty
 * one. An `Expander` walks the compiled tokens recursively, passing down the repetition index that
 * selects the element of each list.
 */
#include "tokens/quote.h"

#include "tokens/template.h"

namespace memcraft {
namespace {

// A value ends where it ends: its last punct was joint only with what followed it in the source
// (`Vec<u8>,`), and must not fuse with the template's next token (`>` into `>>`).
void make_alone(TokenTree& t) {
  if (!t.is_punct() || t.spacing == Spacing::Alone) return;
  t.spacing = Spacing::Alone;
  t.from_input = false;
}

// Holds a reference to the template and an `initializer_list`, which does not own its elements, so
// it must not outlive the call that supplies them.
class Expander {
 public:
  Expander(const Template& tmpl, std::initializer_list<QuoteArg> args) : tmpl_(tmpl), args_(args) {}

  void expand(TokenSlice tmpl, TokenStream& out, std::size_t index) const {
    out.reserve_more(tmpl.size());
    for (std::size_t i = 0; i < tmpl.size(); ++i) {
      const TokenTree& t = tmpl[i];
      if (t.is_punct('#') && i + 1 < tmpl.size()) {
        const TokenTree& next = tmpl[i + 1];
        if (next.is_ident()) {
          if (const QuoteArg* arg = find(next.text)) {
            interpolate(*arg, out, index);
            ++i;
            continue;
          }
          template_bug(tmpl_.source, "an unknown #name");
        } else if (next.is_group(Delimiter::Parenthesis)) {
          // `#( ... )*` or `#( ... ) sep *`.
          std::size_t j = i + 2;
          const TokenTree* separator = nullptr;
          // `*` is excluded because it ends the repetition, so it cannot serve as a separator.
          if (j < tmpl.size() && tmpl[j].is_punct() && !tmpl[j].is_punct('*')) {
            separator = &tmpl[j];
            ++j;
          }
          if (j < tmpl.size() && tmpl[j].is_punct('*')) {
            std::size_t count = repetitions(next.stream);
            for (std::size_t k = 0; k < count; ++k) {
              // The separator goes before every copy but the first: three elements with `,` give
              // `a , b , c`. The copy is expanded with `k`, so inside a nested repetition the
              // inner index replaces the outer one.
              if (k > 0 && separator) out.push_back(TokenTree::punct(separator->ch));
              expand(next.stream, out, k);
            }
            // `j` is at the `*`, which the loop's increment then steps over. Without a `*`, the
            // `#` and its group fall through and are handled as ordinary tokens.
            i = j;
            continue;
          }
        }
      }
      if (t.is_group()) {
        TokenStream inner;
        expand(t.stream, inner, index);
        out.push_back(TokenTree::group(t.delimiter, std::move(inner)));
      } else {
        out.push_back(t);
      }
    }
  }

 private:
  void interpolate(const QuoteArg& arg, TokenStream& out, std::size_t index) const {
    TokenSlice value;
    if (arg.tree) {
      out.push_back(*arg.tree);
      make_alone(out.back());
      return;
    }
    value = arg.single;
    if (arg.is_list()) {
      // Outside a repetition the index is 0, so a list gives its first element there, or nothing
      // when it is empty.
      if (index >= arg.list_size()) return;
      value = arg.element(index);
    }
    // With nothing appended, `out.back()` would be an earlier token, or none at all.
    if (value.empty()) return;
    extend(out, value);
    make_alone(out.back());
  }

  const QuoteArg* find(StringView name) const {
    for (const QuoteArg& a : args_)
      if (a.name == name) return &a;
    return nullptr;
  }

  // The number of repetitions: the length of the lists named inside the repeated group, which
  // must all be equal.
  std::size_t repetitions(TokenSlice tmpl) const {
    // `kNone` means no list was found, which yields zero copies. It is the largest `size_t`, so
    // the first list's size replaces it.
    std::size_t count = kNone;
    collect(tmpl, count);
    return count == kNone ? 0 : count;
  }

  void collect(TokenSlice tmpl, std::size_t& count) const {
    for (std::size_t i = 0; i < tmpl.size(); ++i) {
      const TokenTree& t = tmpl[i];
      if (t.is_punct('#') && i + 1 < tmpl.size() && tmpl[i + 1].is_ident()) {
        const QuoteArg* arg = find(tmpl[i + 1].text);
        // Unknown here, it would count for nothing and leave the repetition empty.
        if (!arg) template_bug(tmpl_.source, "an unknown #name in a repetition");
        if (arg && arg->is_list()) {
          const std::size_t size = arg->list_size();
          if (count != kNone && size != count)
            template_bug(tmpl_.source, "repetition lists of unequal length");
          if (size < count) count = size;
        }
      }
      // Descends into nested repetitions too, so their lists must match the length of the outer
      // ones.
      if (t.is_group()) collect(t.stream, count);
    }
  }

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const Template& tmpl_;
  std::initializer_list<QuoteArg> args_;
};

}  // namespace

void quote_into(TokenStream& out, StringView tmpl, std::initializer_list<QuoteArg> args) {
  const Template& compiled = compiled_template(tmpl);
  Expander(compiled, args).expand(compiled.tokens, out, 0);
}

TokenStream quote(StringView tmpl, std::initializer_list<QuoteArg> args) {
  TokenStream out;
  quote_into(out, tmpl, args);
  return out;
}

}  // namespace memcraft
