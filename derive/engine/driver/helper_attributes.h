// Reading key-value helper attributes such as `#[zeroable(bound = "T: Copy")]`.
#pragma once

#include "base/text.h"
#include "base/vec.h"
#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

// Parses the tokens of a helper attribute's string value.
template <class T>
using ValueParser = Result<T> (*)(TokenSlice tokens);

// Reads every outer `#[attr_name(key = "...")]` in order and parses each string with `parser`;
// the tokens of the string carry the literal's span. Fails with the first malformed attribute.
template <class T>
Result<Vec<T>> find_and_parse_helper_attributes(const Vec<Attribute>& attributes,
                                                const char* attr_name, const char* key,
                                                ValueParser<T> parser, const char* example_value,
                                                const char* invalid_value_message);

// The string literal of a well-formed `#[attr_name(key = "...")]`, checked as above.
Result<const TokenTree*> helper_attribute_string(const Attribute& attr, const char* attr_name,
                                                 const char* key, const char* example_value);
// Lexes a string literal's value into tokens spanned at the literal.
Result<TokenStream> string_literal_tokens(const TokenTree& literal);

template <class T>
Result<Vec<T>> find_and_parse_helper_attributes(const Vec<Attribute>& attributes,
                                                const char* attr_name, const char* key,
                                                ValueParser<T> parser, const char* example_value,
                                                const char* invalid_value_message) {
  Vec<T> out;
  for (const Attribute& attr : attributes) {
    if (attr.style != AttrStyle::Outer || !attr.is(attr_name)) continue;
    MC_TRY(const TokenTree* literal, helper_attribute_string(attr, attr_name, key, example_value));
    auto tokens = string_literal_tokens(*literal);
    Result<T> parsed = tokens ? parser(*tokens) : Result<T>(tokens.take_error());
    if (!parsed) {
      return SpannedError::at(literal->span,
                              Text(invalid_value_message) + ": " + parsed.error().message);
    }
    out.push_back(std::move(parsed).value());
  }
  return out;
}

}  // namespace memcraft
