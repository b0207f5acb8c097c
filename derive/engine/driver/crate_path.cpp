#include "driver/crate_path.h"

#include "driver/instances.h"

#include "syntax/arg_parser.h"
#include "syntax/parser.h"
#include "tokens/lexer.h"
#include "tokens/literal.h"
#include "tokens/quote.h"
#include "tokens/template.h"

namespace memcraft {
namespace {

const char kNotAString[] = "Expected memcraft `crate` attribute to be a string: `crate = \"...\"`";

// Reads the value of a `crate = <expr>` entry into a path.
Result<TokenStream> crate_path_from(TokenSlice expr) {
  const TokenSlice* e = &expr;
  while (e->size() == 1 && (*e)[0].is_group(Delimiter::None)) e = &(*e)[0].stream;
  if (e->size() != 1 || !(*e)[0].is_literal()) return SpannedError::call_site(kNotAString);
  auto lit = parse_string_literal((*e)[0].text);
  if (!lit) return SpannedError::call_site(kNotAString);
  if (!lit->suffix.empty())
    return SpannedError::call_site("Unexpected suffix `" + lit->suffix + "` on string literal");
  SpanId span = (*e)[0].span;
  SpannedError bad_path =
      SpannedError::call_site("Failed to parse path: " + debug_quoted(lit->value));
  LexOptions options;
  options.span = span;
  // The path rules are the parser's: every segment an identifier by Unicode's rules (the
  // lexer's), no `_`, no keyword but `crate`, `self`, `super` and `Self`.
  auto tokens = lex(lit->value, options);
  if (!tokens || tokens->empty()) return bad_path;
  auto path = parse_path(*tokens);
  if (!path) return bad_path;
  return std::move(path).value();
}

}  // namespace

namespace {

const char kDefaultCratePath[] = "::memcraft";

}  // namespace

TokenStream default_crate_path() { return quote(kDefaultCratePath); }

bool is_default_crate_path(TokenSlice crate_path) {
  return crate_path.size() == 1 && crate_path[0].is_fragment() &&
         crate_path[0].fragment == compiled_template(kDefaultCratePath).tokens[0].fragment;
}

TokenStream crate_item_path(TokenSlice crate_path, const char* name) {
  // The usual path is one constant fragment, which the answer sends once however often it
  // repeats.
  if (is_default_crate_path(crate_path)) return compiled_path(kDefaultCratePath, name).tokens;
  TokenStream out = crate_path.to_stream();
  out.push_back(TokenTree::punct(':', Spacing::Joint));
  out.push_back(TokenTree::punct(':'));
  out.push_back(TokenTree::ident(name));
  return out;
}

Result<TokenStream> memcraft_crate_name(const DeriveItem& item) {
  TokenStream crate_path = default_crate_path();
  for (const Attribute& attr : item.attrs) {
    if (attr.style != AttrStyle::Outer || !attr.is("memcraft")) continue;
    if (attr.form != AttrForm::List) {
      return SpannedError::over(attr.path,
                                "expected attribute arguments in parentheses: #[memcraft(...)]");
    }
    ArgParser args(attr.args);
    while (!args.at_end()) {
      MC_TRY(TokenSlice path, args.parse_path());
      if (path.size() == 1 && path[0].is_ident("crate")) {
        MC_TRY_STATUS(args.expect_punct('='));
        MC_TRY(TokenSlice expr, args.parse_expr());
        MC_TRY(crate_path, crate_path_from(expr));
      } else if (path.size() == 1 && path[0].is_ident("instances")) {
        // Read by Pod and NoUninit (driver/instances.h); every derive refuses a malformed list.
        auto types = parse_instances_entry(args);
        if (!types) return types.take_error();
      }
      if (args.at_end()) break;
      MC_TRY_STATUS(args.expect_punct(','));
    }
  }
  return crate_path;
}

}  // namespace memcraft
