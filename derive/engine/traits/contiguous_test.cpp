// `#[derive(Contiguous)]`.
#include <gtest/gtest.h>

#include <regex>

#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

using testing::canon;

// Expected impl for an enum that must be named `E` and has no alignment. `int_name` is placed
// after `::core::primitive::`, while `min` and `max` are pasted in as source text. Callers pass
// the result through `canon` before comparing.
std::string contiguous_impl(const char* int_name, const char* min, const char* max) {
  const std::string t = std::string("::core::primitive::") + int_name;
  // This mirrors the body quoted in `Contiguous::trait_impl` token for token, attributes included,
  // so a change to that template has to be repeated here.
  return "unsafe impl ::memcraft::Contiguous for E { type Int = " + t +
         "; "
         "#[allow(clippy::missing_docs_in_private_items)] const MIN_VALUE: " +
         t + " = " + min +
         "; "
         "#[allow(clippy::missing_docs_in_private_items)] const MAX_VALUE: " +
         t + " = " + max +
         "; "
         "#[inline] fn from_integer(value: " +
         t +
         ") -> ::core::option::Option<Self> { "
         "#[allow(clippy::manual_range_contains)] if <Self as ::memcraft::Contiguous>::MIN_VALUE "
         "<= value && "
         "value <= <Self as ::memcraft::Contiguous>::MAX_VALUE { "
         "::core::option::Option::Some(unsafe { ::core::mem::transmute::<" +
         t +
         ", Self>(value) }) } "
         "else { ::core::option::Option::None } } "
         "#[inline] fn into_integer(self) -> " +
         t + " { self as " + t + " } }";
}

// Compares the whole expansion, so it also shows that without an alignment nothing is emitted
// besides the impl.
TEST(Contiguous, Output) {
  struct Case {
    const char* item;
    const char* int_type;
    const char* min;
    const char* max;
  };
  // Order does not matter: A = 2, B = 0, C = 1 gives min 0 and max 2, and the spread 2 equals the
  // count 3 minus 1. The last row puts B exactly on the largest i128, reached by adding one to A.
  const Case cases[] = {
      {"#[repr(u8)] enum E { A, B, C }", "u8", "0", "2"},
      {"#[repr(i8)] enum E { A = -1, B, C }", "i8", "-1", "1"},
      {"#[repr(u16)] enum E { A = 2, B = 0, C = 1 }", "u16", "0", "2"},
      {"#[repr(u32)] enum E { A = 7 }", "u32", "7", "7"},
      // Repeated values are the compiler's to refuse; only the spread and the count are compared.
      {"#[repr(u8)] enum E { A = 0, B = 0, C = 2 }", "u8", "0", "2"},
      {"#[repr(i128)] enum E { A = 170141183460469231731687303715884105726, B }", "i128",
       "170141183460469231731687303715884105726", "170141183460469231731687303715884105727"},
  };
  for (const Case& c : cases) {
    testing::Expansion e = testing::expand(derive_contiguous, c.item);
    // A failed ASSERT ends the test at this row, since there is no expansion to compare; a failed
    // EXPECT lets the later rows run.
    ASSERT_FALSE(e.is_error) << c.item << ": " << e.message;
    // Re-read, so a generated `-1` literal compares with the lexed `- 1`.
    EXPECT_EQ(canon(e.text), canon(contiguous_impl(c.int_type, c.min, c.max))) << c.item;
  }
}

// The size and alignment assertion is emitted whenever the item has an alignment, whatever its
// value. Only the text is compared here, so whether `align(4)` adds anything to `usize` is left to
// the compiler of the generated code.
TEST(Contiguous, AnAlignmentMustAddNothingToTheInteger) {
  testing::Expansion e =
      testing::expand(derive_contiguous, "#[repr(usize)] #[repr(align(4))] enum E { A = b'a', B }");
  ASSERT_FALSE(e.is_error) << e.message;
  // The assertion comes before the impl. The expected impl is the usual one with its `transmute`
  // rewritten to `transmute_copy`; `$1` carries the integer type over. If the pattern stopped
  // matching, the plain `transmute` would stay and the comparison would fail. The byte literal
  // `b'a'` counts as 97, so B is 98.
  EXPECT_EQ(
      canon(e.text),
      canon(
          "const _: () = ::core::assert!(::core::mem::size_of::<E>() == "
          "::core::mem::size_of::<::core::primitive::usize>() && ::core::mem::align_of::<E>() == "
          "::core::mem::align_of::<::core::primitive::usize>(), "
          "\"derive(Contiguous) was applied to a type with padding\");" +
          std::regex_replace(contiguous_impl("usize", "97", "98"),
                             std::regex("transmute::<(::core::primitive::usize), Self>\\(value\\)"),
                             "transmute_copy::<$1, Self>(&value)")));
}

// The smallest i64 has no positive counterpart in i64, so the minus sign must be part of the
// literal. Both bounds carry the span of the item's first token, the `#` of its attribute.
TEST(Contiguous, BoundsAreLiteralsAtTheItem) {
  testing::ParsedItem p("#[repr(i64)] enum E { A = -9223372036854775808, B }");
  TokenStream out = derive_contiguous(p.src.tokens);
  ASSERT_FALSE(out.empty());
  TokenSlice body = out.back().stream;  // the impl's braces
  Vec<std::string> literals;
  // Only the top level of the impl's braces is walked, not the groups nested in it, which leaves
  // the two constants: the minimum, then the maximum.
  for (const TokenTree& t : body)
    if (t.is_literal()) literals.push_back(std::string(t.text) + " @ " + p.token(t.span));
  EXPECT_EQ(literals, (Vec<std::string>{"-9223372036854775808 @ #", "-9223372036854775807 @ #"}));
}

// Each row expects one error and its place, so the table also fixes the order of the checks: a
// struct without a repr is refused for its repr, before its kind is looked at.
TEST(Contiguous, Errors) {
  const std::string repr = "Contiguous requires the enum to be #[repr(Int)] @ <call site>";
  // The message without a number, for when no missing value can be named.
  const std::string gaps =
      "Contiguous requires the enum discriminants to be contiguous @ <call site>";
  // Left open at the end: each row appends the token blamed, which is the discriminant expression
  // if written, otherwise the variant's name.
  const std::string fit =
      "Contiguous requires the enum discriminants to fit in its integer type @ ";
  auto missing = [](const char* value) {
    return std::string(
               "Contiguous requires the enum discriminants to be contiguous: no variant has the "
               "value ") +
           value + " @ <call site>";
  };
  struct Case {
    const char* item;
    std::string want;
  };
  // In the first row for a missing value under `i8`, the sorted values are -2, 0, 1, 4, 6, so the
  // first gap is -1. With 3, 3, 6 the equal pair is skipped and 4 is reported. After the largest
  // i128 the implicit B wraps to the smallest, so the first missing value is one above that.
  const Case cases[] = {
      {"#[repr(u8, u8)] enum E { A }",
       "unexpected end of input, duplicate representation hint @ )"},
      {"enum E { A }", repr},
      {"#[repr(C)] enum E { A }", repr},
      {"#[repr(C, u8)] enum E { A }", repr},
      {"#[repr(transparent)] enum E { A }", repr},
      {"struct S(u8);", repr},
      {"#[repr(u8)] struct S(u8);",
       "deriving this trait is only supported for enums @ <call site>"},
      {"#[repr(u8)] union U { a: u8 }",
       "deriving this trait is only supported for enums @ <call site>"},
      {"#[repr(u8)] enum E { A(u8), B }", "Only fieldless enums are supported @ #..}"},
      {"#[repr(u8)] enum E { A {}, B }", "Only fieldless enums are supported @ #..}#2"},
      {"#[repr(u8)] enum E { A = (1) }", "Not an integer expression @ <call site>"},
      {"#[repr(u8)] enum E { A, B = FOO, C = 'c' }", "Not an integer expression @ <call site>"},
      {"#[repr(u128)] enum E { A = 170141183460469231731687303715884105728 }",
       "number too large to fit in target type @ 170141183460469231731687303715884105728"},
      // A value the integer type does not hold, which the compiler would wrap (where
      // `overflowing_literals` is allowed) to another than the range is computed from.
      {"#[repr(u8)] enum E { A = 255, B }", fit + "B"},
      {"#[repr(u8)] enum E { A = 300 }", fit + "300"},
      {"#[repr(i8)] enum E { A = 127, B = 128 }", fit + "128"},
      {"#[repr(i8)] enum E { A = -129, B }", fit + "-..129"},
      {"#[repr(u32)] enum E { A = 4294967296 }", fit + "4294967296"},
      {"#[repr(isize)] enum E { A = 9223372036854775808 }", fit + "9223372036854775808"},
      {"#[repr(u128)] enum E { A = -1 }", fit + "-..1"},
      // The first value of the range that no variant has, whatever the declaration order.
      {"#[repr(u8)] enum E { A = 0, B = 2 }", missing("1")},
      {"#[repr(i8)] enum E { A = 4, B = -2, C = 0, D = 1, F = 6 }", missing("-1")},
      {"#[repr(u8)] enum E { A = 3, B = 3, C = 6 }", missing("4")},
      // Repeated values that fill their range: nothing is missing (the compiler names the repeat).
      {"#[repr(u8)] enum E { A = 1, B = 1 }", gaps},
      // No variants: no range. Values at both ends of i128: a spread that i128 cannot hold.
      {"#[repr(u8)] enum E {}", gaps},
      {"#[repr(i128)] enum E { A = 170141183460469231731687303715884105727, B }",
       missing("-170141183460469231731687303715884105727")},
      {"#[repr(i128)] enum E { A = -170141183460469231731687303715884105727, B = "
       "170141183460469231731687303715884105727 }",
       missing("-170141183460469231731687303715884105726")},
  };
  for (const Case& c : cases) {
    // The parsed item is kept beside the output because the error's spans are turned back into
    // source tokens through it.
    testing::ParsedItem p(c.item);
    TokenStream out = derive_contiguous(p.src.tokens);
    std::string message;
    SpanId start = 0, end = 0;
    ASSERT_TRUE(testing::read_compile_error(out, message, start, end)) << c.item;
    std::string got = message + " @ " + p.token(start);
    // An error over several tokens is written as first..last, so `-129`, lexed as two tokens,
    // reads `-..129`, while `300` stands alone.
    if (end != start) got += ".." + p.token(end);
    EXPECT_EQ(got, c.want) << c.item;
  }
}

}  // namespace
}  // namespace memcraft
