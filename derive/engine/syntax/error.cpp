/*
 * Builds the macro call token by token, so that its parts can carry different spans.
 */
#include "syntax/error.h"

#include "tokens/literal.h"

namespace memcraft {

TokenStream to_compile_error(const SpannedError& error) {
  TokenStream out;
  out.reserve(7);
  // The joint first colon makes the pair one `::`; leading the path, it bypasses any local `core`.
  out.push_back(TokenTree::punct(':', Spacing::Joint, error.start));
  out.push_back(TokenTree::punct(':', Spacing::Alone, error.start));
  out.push_back(TokenTree::ident("core", error.start));
  out.push_back(TokenTree::punct(':', Spacing::Joint, error.start));
  out.push_back(TokenTree::punct(':', Spacing::Alone, error.start));
  out.push_back(TokenTree::ident("compile_error", error.start));
  out.push_back(TokenTree::punct('!', Spacing::Alone, error.start));
  TokenStream body;
  body.push_back(TokenTree::literal(string_literal(error.message), error.end));
  // Braces let the call stand as an item without a `;`.
  out.push_back(TokenTree::group(Delimiter::Brace, std::move(body), error.end));
  return out;
}

}  // namespace memcraft
