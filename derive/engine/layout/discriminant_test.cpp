// Evaluating enum discriminants.
#include "layout/discriminant.h"

#include <gtest/gtest.h>

#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

using testing::ParsedItem;

// Every item of the walk: values, and "!message @ token" for an error item.
std::string walk(const ParsedItem& p) {
  std::string out;
  VariantDiscriminantIterator it(p.item.variants);
  // The loop ends when the iterator has nothing more to give, not at an error, so a bad variant
  // adds one `!` entry and the variants after it are still read.
  while (auto item = it.next()) {
    if (!out.empty()) out += ' ';
    out += *item ? std::string(decimal((*item)->value)) : "!" + p.describe(item->error());
  }
  return out;
}

// Checks explicit values, counting on from them, and the limits of 128 bits. After `C = -2` the
// implicit D is -1. In `- -1` the two minuses cancel to 1. A suffix does not limit the value, so
// `300u8` reads as 300.
TEST(Discriminant, WalksTheVariants) {
  const std::string not_int = "!Not an integer expression @ <call site>";
  struct Case {
    const char* item;
    std::string want;
  };
  const Case cases[] = {
      {"enum E {}", ""},
      {"enum E { A, B, C }", "0 1 2"},
      {"enum E { A = 5, B, C = -2, D }", "5 6 -2 -1"},
      {"enum E { A = 0x10, B = 0b11, C = 0o17, D = 1_000u16 }", "16 3 15 1000"},
      {"enum E { A = b'a', B }", "97 98"},
      {"enum E { A = - -1, B = -b'\\x01', C = -b'a', D = 300u8, F = 0xFFu8 }", "1 -1 -97 300 255"},
      {"enum E { A(u8) = 7, B { x: u8 }, C() }", "7 8 9"},
      // Implicit discriminants wrap at 128 bits.
      {"enum E { A = 170141183460469231731687303715884105727, B }",
       "170141183460469231731687303715884105727 -170141183460469231731687303715884105728"},
      {"enum E { A = -170141183460469231731687303715884105727, B = -0 }",
       "-170141183460469231731687303715884105727 0"},
      {"enum E { A = 170141183460469231731687303715884105728 }",
       "!number too large to fit in target type @ 170141183460469231731687303715884105728"},
      {"enum E { A = -340282366920938463463374607431768211456u128 }",
       "!number too large to fit in target type @ 340282366920938463463374607431768211456u128"},
      // An error leaves the count where it was, and a consumer may read on.
      {"enum E { A, B = (2), C }", "0 " + not_int + " 1"},
      {"enum E { A = 1, B = 'a', C = 2 }", "1 " + not_int + " 2"},
  };
  for (const Case& c : cases) {
    ParsedItem p(c.item);
    ASSERT_EQ(p.parse_error, "") << c.item;
    EXPECT_EQ(walk(p), c.want) << c.item;
  }
}

// Read once: the values before the first variant that cannot be evaluated, and its error; the
// walk's later items are not read.
TEST(Discriminant, ReadOnceStopsAtTheFirstError) {
  ParsedItem p("enum E { A = 3, B, C = X, D = 9 }");
  EnumDiscriminants d = get_enum_discriminants(p.item.variants);
  ASSERT_EQ(d.values.size(), 2u);
  EXPECT_EQ(decimal(d.values[0].value), "3");
  EXPECT_EQ(decimal(d.values[1].value), "4");
  EXPECT_EQ(d.values[1].variant, &p.item.variants[1]);
  ASSERT_TRUE(d.error.has_value());
  EXPECT_EQ(p.describe(*d.error), "Not an integer expression @ <call site>");

  ParsedItem ok("enum E { A, B = -2, C }");
  EnumDiscriminants all = get_enum_discriminants(ok.item.variants);
  EXPECT_FALSE(all.error.has_value());
  ASSERT_EQ(all.values.size(), 3u);
  EXPECT_EQ(decimal(all.values[2].value), "-1");
}

// The refusals come from different places. `1 + 1` has too many tokens, `(1)` is a visible group,
// and `FOO` is neither a literal nor a group; all stop in parse_int_expr. `'a'` and `1.5` are
// single literals and get further, but read as neither an integer nor a byte.
TEST(Discriminant, OnlyLiteralsAndUnaryMinusAreIntegerExpressions) {
  for (const char* expr : {"(1)",   "-(1)", "1 + 1", "1 << 4", "1 as u8", "FOO",    "Self::X",
                           "{ 1 }", "!0",   "*x",    "'a'",    "\"s\"",   "b\"s\"", "1e3",
                           "1.5",   "2f32", "true",  "-true",  "- 'a'",   "f(1)",   "[1][0]"}) {
    ParsedItem p(std::string("enum E { A = ") + expr + " }");
    ASSERT_EQ(p.parse_error, "") << expr;
    EXPECT_EQ(walk(p), "!Not an integer expression @ <call site>") << expr;
  }
}

// Tokens that no source text gives: literals with their own minus sign, invisible groups.
TEST(Discriminant, TokensFromOtherMacros) {
  // Any nonzero position would do: errors raised at a literal must report 7, while those raised at
  // the call site report 0 in this table, so the two cannot be confused.
  const SpanId at = 7;
  // `min.substr(1)` drops the sign and leaves 2^127, one more than the largest i128, so the rows
  // below can place the minus inside the literal, outside it, or nowhere.
  const std::string min = "-170141183460469231731687303715884105728";
  auto lit = [&](const std::string& text) { return TokenTree::literal(text, at); };
  auto minus = [] { return TokenTree::punct('-'); };
  auto invisible = [](TokenStream inner) {
    return TokenTree::group(Delimiter::None, std::move(inner));
  };
  struct Case {
    TokenStream expr;
    std::string want;
  };
  // The two "too small" rows take different routes: the first is one past 2^127 and still fits in
  // 128 unsigned bits, the second is above 2^128 and overflows while being read. Two minuses
  // before `min` do not cancel, because the first negation already has no value. Minuses are
  // summed across invisible groups, so one outside and one inside around 2^127 make two, and the
  // literal is refused.
  const Case cases[] = {
      {{lit("-5")}, "-5"},
      {{minus(), lit("-5")}, "5"},
      {{lit(min)}, min},
      {{lit("-170141183460469231731687303715884105729")},
       "number too small to fit in target type @ 7"},
      {{lit("-400000000000000000000000000000000000000")},
       "number too small to fit in target type @ 7"},
      // -(-2^127) has no value: refused at the literal.
      {{minus(), lit(min)}, "number too large to fit in target type @ 7"},
      {{minus(), minus(), lit(min)}, "number too large to fit in target type @ 7"},
      // `i128::MIN` written out: the literal 2^127 under exactly one minus.
      {{minus(), lit(min.substr(1))}, min},
      {{minus(), minus(), lit(min.substr(1))}, "number too large to fit in target type @ 7"},
      {{lit(min.substr(1))}, "number too large to fit in target type @ 7"},
      {{minus(), lit("340282366920938463463374607431768211456")},
       "number too large to fit in target type @ 7"},
      // A captured `$d:literal` or `$d:expr` arrives inside an invisible group, read as its
      // contents; the minuses inside and outside add up.
      {{invisible({lit("1")})}, "1"},
      {{minus(), invisible({lit("1")})}, "-1"},
      {{minus(), invisible({minus(), lit("1")})}, "1"},
      {{invisible({invisible({minus(), lit("b'a'")})})}, "-97"},
      {{minus(), invisible({lit(min.substr(1))})}, min},
      {{minus(), invisible({minus(), lit(min.substr(1))})},
       "number too large to fit in target type @ 7"},
      // Other groups, and anything beside the operand, stay other expressions.
      {{invisible({TokenTree::group(Delimiter::Parenthesis, TokenStream{lit("1")})})},
       "Not an integer expression @ 0"},
      {{invisible({lit("1"), lit("2")})}, "Not an integer expression @ 0"},
      {{invisible({minus()}), lit("1")}, "Not an integer expression @ 0"},
      {{invisible({})}, "Not an integer expression @ 0"},
      {{}, "Not an integer expression @ 0"},
  };
  // The tokens go straight to parse_int_expr without an item around them, since no source text
  // could be parsed into them.
  for (const Case& c : cases) {
    auto value = parse_int_expr(c.expr);
    std::string got =
        value ? std::string(decimal(*value))
              : std::string(value.error().message) + " @ " + std::to_string(value.error().start);
    EXPECT_EQ(got, c.want) << to_string(c.expr);
    if (!value) {
      // An error here points at one place, not a range: the literal's own span, or the call site
      // for both ends.
      EXPECT_EQ(value.error().start, value.error().end);
    }
  }
}

}  // namespace
}  // namespace memcraft
