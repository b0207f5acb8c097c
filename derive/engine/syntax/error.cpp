/*
 * Carries a failure to the compiler as code: over() takes the spans at both ends of a token run,
 * and to_compile_error() spreads them over a call of `compile_error!`, path on the first and body
 * on the second.
 */
#include "syntax/error.h"

#include "tokens/literal.h"

namespace memcraft {

SpannedError SpannedError::over(const TokenStream& tokens, std::string message) {
  // front() and back() need a token, so an empty run reports at the call site.
  if (tokens.empty()) return call_site(std::move(message));
  return between(tokens.front().first_span(), tokens.back().last_span(), std::move(message));
}

SpannedError nesting_too_deep(SpanId span) {
  return SpannedError::at(span,
                          "nesting too deep (more than " + std::to_string(kMaxNesting) + " levels)");
}

TokenStream SpannedError::to_compile_error() const {
  TokenStream out;
  out.reserve(7);
  // The leading `::` keeps a user's own `core` module from being picked up.
  out.push_back(TokenTree::punct(':', Spacing::Joint, start));
  out.push_back(TokenTree::punct(':', Spacing::Alone, start));
  out.push_back(TokenTree::ident("core", start));
  out.push_back(TokenTree::punct(':', Spacing::Joint, start));
  out.push_back(TokenTree::punct(':', Spacing::Alone, start));
  out.push_back(TokenTree::ident("compile_error", start));
  out.push_back(TokenTree::punct('!', Spacing::Alone, start));
  TokenStream body;
  body.push_back(TokenTree::literal(string_literal(message), end));
  // With braces the call stands as an item without a `;`.
  out.push_back(TokenTree::group(Delimiter::Brace, std::move(body), end));
  return out;
}

}  // namespace memcraft
