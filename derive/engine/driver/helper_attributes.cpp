/*
 * Takes the string out of an attribute written `#[name(key = "...")]` and turns its value into
 * tokens. helper_attribute_string checks the shape and gives back the literal;
 * string_literal_tokens then lexes its value with the literal's span. A wrong shape gets one fixed
 * format message, while a suffix or a lexing error has its own.
 */
#include "driver/helper_attributes.h"

#include "syntax/arg_parser.h"
#include "tokens/lexer.h"
#include "tokens/literal.h"

namespace memcraft {

Result<const TokenTree*> helper_attribute_string(const Attribute& attr, const char* attr_name,
                                                 const char* key, const char* example_value) {
  Text format = Text(attr_name) + " attribute must be `" + attr_name + "(" + key + " = \"" +
                example_value + "\")`";
  if (attr.form != AttrForm::List) return SpannedError::over(attr.path, format);
  TokenSlice contents = attr.args.stream;
  ArgParser args(attr.args);
  auto path = args.parse_path();
  if (!path || !args.eat_punct('=')) return SpannedError::over(contents, format);
  // The value as it stands in the attribute: an invisible group around it is not looked
  // through here.
  const TokenTree* value = args.at_invisible_group() ? nullptr : args.peek();
  // Moves past the value, which is why it was peeked at first. A null `value` is refused only
  // after the checks on the rest of the shape.
  auto expr = args.parse_expr();
  if (!expr || !args.at_end()) return SpannedError::over(contents, format);
  if (path->size() != 1 || !(*path)[0].is_ident(key)) return SpannedError::over(*path, format);
  if (!value || expr->size() != 1 || !value->is_literal() || !parse_string_literal(value->text))
    return SpannedError::over(*path, format);
  return value;
}

Result<TokenStream> string_literal_tokens(const TokenTree& literal) {
  auto lit = parse_string_literal(literal.text);
  if (!lit) return SpannedError::at(literal.span, "expected string literal");
  if (!lit->suffix.empty())
    return SpannedError::at(literal.span,
                            "unexpected suffix `" + lit->suffix + "` on string literal");
  LexOptions options;
  options.span = literal.span;
  return lex(lit->value, options);
}

}  // namespace memcraft
