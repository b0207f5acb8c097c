// Shared fixtures for the layout and trait tests: parsed items, error descriptions, expected
// assertion text.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/string_view.h"
#include "syntax/parser.h"
#include "testing/golden.h"
#include "testing/string_view_printing.h"

namespace memcraft::testing {

// An item parsed from Rust text with one span per token, for calling layout functions directly.
struct ParsedItem {
  SpannedSource src;
  DeriveItem item;
  std::string parse_error;

  explicit ParsedItem(StringView rust) : src(rust) {
    auto parsed = parse_derive_item(src.tokens);
    if (parsed) {
      item = std::move(parsed).value();
    } else {
      parse_error = parsed.error().message;
    }
  }

  // The token a span points at; a token text that occurs more than once gets "#n" for its n-th
  // occurrence, so `,#2` is the second comma.
  std::string token(SpanId span) const {
    std::string text = src.at(span);
    if (span == kCallSite || span - 1 >= src.texts.size()) return text;
    int occurrence = 1;
    for (SpanId s = 1; s < span; ++s)
      if (src.texts[s - 1] == text) ++occurrence;
    return occurrence == 1 ? text : text + "#" + std::to_string(occurrence);
  }

  // "message @ token", or "message @ first..last" for a range.
  std::string describe(const SpannedError& e) const {
    std::string out = std::string(e.message) + " @ " + token(e.start);
    if (e.end != e.start) out += ".." + token(e.end);
    return out;
  }
};

// "message @ token" of an expansion that failed, "message @ first..last" for a range.
inline std::string describe(const Expansion& e) {
  if (!e.is_error) return "<no error>";
  std::string out = e.message + " @ " + e.start_at;
  if (e.end_at != e.start_at) out += ".." + e.end_at;
  return out;
}

// The first identifier `name` in `stream`, groups searched depth-first.
inline const TokenTree* find_ident(TokenSlice stream, const char* name) {
  for (const TokenTree& t : stream) {
    if (t.is_ident(name)) return &t;
    if (t.is_group())
      if (const TokenTree* found = find_ident(t.stream, name)) return found;
  }
  return nullptr;
}

// The first joint punct followed by a punct of the other origin (source vs generated), which the
// compiler would fuse into one token spanning both; "" when there is none.
inline std::string fused_across_origins(TokenSlice stream) {
  for (std::size_t i = 0; i + 1 < stream.size(); ++i) {
    const TokenTree& a = stream[i];
    const TokenTree& b = stream[i + 1];
    if (a.is_punct() && a.spacing == Spacing::Joint && b.is_punct() &&
        (a.span == kCallSite) != (b.span == kCallSite))
      return std::string(1, a.ch) + std::string(1, b.ch);
  }
  for (const TokenTree& t : stream)
    if (t.is_group())
      if (std::string found = fused_across_origins(t.stream); !found.empty()) return found;
  return "";
}

// The generated texts of the shared assertions, to keep the trait tables readable.

// The one check item of the given field types: `const _: () = { ... }` naming `assert_impl` at
// each type for an item without generics or where clause, else a `check` function under them.
inline std::string fields_check(StringView trait, std::initializer_list<StringView> types,
                                StringView generics = "", StringView where = "") {
  std::string calls;
  if (generics.empty() && where.empty()) {
    for (StringView ty : types) calls += "let _ = assert_impl::<" + std::string(ty) + ">; ";
    return "const _: () = { #[allow(clippy::missing_const_for_fn)] #[doc(hidden)] "
           "fn assert_impl<T: " +
           std::string(trait) + ">() {} " + calls + "};";
  }
  for (StringView ty : types) calls += "assert_impl::<" + std::string(ty) + ">(); ";
  return "const _: fn() = || { #[allow(clippy::missing_const_for_fn)] "
         "#[allow(clippy::multiple_bound_locations)] #[doc(hidden)] fn check" +
         std::string(generics) + "() " + std::string(where) +
         " { fn assert_impl<T: " + std::string(trait) + ">() {} " + calls + "} };";
}

// The same for one field type.
inline std::string field_check(StringView trait, StringView ty, StringView generics = "",
                               StringView where = "") {
  return fields_check(trait, {ty}, generics, where);
}

// The padding assertion; `variant` names the enum variant it is for. One to 16 parts go to one
// `#crate::__assert_no_padding_N::<Name, Part...>` call; no parts compare the size with `0`.
// More parts are summed in chunks, which the expansion golden files show (tests/expand/:
// pod_many_fields, no_uninit). `assert` names other helpers of the same shape, whose
// assertions take no message.
inline std::string no_padding(StringView name, StringView trait,
                              std::initializer_list<StringView> parts, StringView variant = "",
                              StringView crate = "::memcraft",
                              StringView assert = "__assert_no_padding_") {
  std::string message = "derive(" + std::string(trait) + ") was applied to a type with padding";
  if (!variant.empty()) message += ": in variant `" + std::string(variant) + "`";
  const std::string literal = "\"" + message + "\"";
  const std::string krate(crate);
  const std::vector<StringView> list(parts);
  auto types = [&](std::size_t from, std::size_t n) {
    std::string out;
    for (std::size_t i = from; i < from + n; ++i)
      out += (i > from ? ", " : "") + std::string(list[i]);
    return out;
  };
  if (list.empty()) {
    return "const _: () = " + krate + "::__assert_no_padding(::core::mem::size_of::<" +
           std::string(name) + ">() == 0, " + literal + ");";
  }
  // Only the unbounded helpers take the message.
  const bool says = assert == "__assert_no_padding_";
  return "const _: () = " + krate + "::" + std::string(assert) + std::to_string(list.size()) +
         "::<" + std::string(name) + ", " + types(0, list.size()) + ">(" + (says ? literal : "") +
         ");";
}

// The padding assertion of a Pod or NoUninit struct, whose helpers also require that trait of
// every field's type: `__assert_pod_N` or `__assert_no_uninit_N`.
inline std::string no_padding_and_field_bounds(StringView name, StringView trait,
                                               std::initializer_list<StringView> parts,
                                               StringView crate = "::memcraft") {
  const bool pod = trait == "Pod";
  return no_padding(name, trait, parts, "", crate, pod ? "__assert_pod_" : "__assert_no_uninit_");
}

}  // namespace memcraft::testing
