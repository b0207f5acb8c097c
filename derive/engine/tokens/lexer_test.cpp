/*
 * Tests the lexer, the character classes and the helpers that parse and print literals. Many lexer
 * inputs are compared as strings: one helper reprints the token trees, the other lists kind and
 * text of the top-level tokens, and both turn a failure into text with an `error: ` prefix, so
 * good and bad inputs can share one table. Other tests look at spans, character properties or
 * parsed literal values directly. Several pin limits and round trips, so a change in accepted
 * syntax shows up here.
 */
#include "tokens/lexer.h"

#include <gtest/gtest.h>

#include "testing/string_view_printing.h"
#include "tokens/chars.h"
#include "tokens/literal.h"
#include "tokens/print.h"

namespace memcraft {
namespace {

// The result is what `to_string` prints, spacing included, so a changed printer breaks these
// expectations as well as a changed lexer.
std::string lexed(StringView src) {
  auto r = lex(src);
  if (!r) return "error: " + std::string(r.error().message);
  return std::string(to_string(*r));
}

// A flat description of each top-level token: kind letter and text.
std::string kinds(StringView src) {
  auto r = lex(src);
  if (!r) return "error: " + std::string(r.error().message);
  std::string out;
  for (const TokenTree& t : *r) {
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case TokenKind::Ident:
        out += "I:" + std::string(t.text);
        break;
      case TokenKind::Literal:
        out += "L:" + std::string(t.text);
        break;
      case TokenKind::Punct:
        // The trailing j marks a joint punct: `->` gives `P:-j P:>`.
        out += std::string("P:") + t.ch + (t.spacing == Spacing::Joint ? "j" : "");
        break;
      case TokenKind::Group:
        out += "G";
        break;
      case TokenKind::Fragment:
        out += "F";
        break;
    }
  }
  return out;
}

TEST(Lexer, TokenKinds) {
  struct Case {
    const char* src;
    const char* want;
  };
  // The numeric rows pin where a number stops: `1..2` is a literal, two dots and a literal, while
  // `1.5` is one literal. The first dot is joint because another punct follows, the second is not.
  const Case cases[] = {
      {"r#type café _x9", "I:r#type I:café I:_x9"},
      {"'a 'static 'r#fn", "P:'j I:a P:'j I:static P:'j I:r#fn"},
      {"'a' '\\'' '\\u{1F600}' 'é'", "L:'a' L:'\\'' L:'\\u{1F600}' L:'é'"},
      {"b'x' b'\\x7f' b\"bytes\" br#\"raw\"# c\"c\" cr\"craw\"",
       "L:b'x' L:b'\\x7f' L:b\"bytes\" L:br#\"raw\"# L:c\"c\" L:cr\"craw\""},
      {"0x_FFu8 0o17 0b1010_i32 1_000usize 170141183460469231731687303715884105728",
       "L:0x_FFu8 L:0o17 L:0b1010_i32 L:1_000usize L:170141183460469231731687303715884105728"},
      {"1.5 1e3 2.5E-3f64 1f32 1..2 1.max",
       "L:1.5 L:1e3 L:2.5E-3f64 L:1f32 L:1 P:.j P:. L:2 L:1 P:. I:max"},
      {"\"a\\\"b\"sfx r##\"x\"#y\"##", "L:\"a\\\"b\"sfx L:r##\"x\"#y\"##"},
      {">>= -> :: ,", "P:>j P:>j P:= P:-j P:> P::j P:: P:,"},
      {"a /* x /* nested */ y */ b // line\n c", "I:a I:b I:c"},
  };
  for (const Case& c : cases) EXPECT_EQ(kinds(c.src), c.want) << c.src;
}

// Identifiers are XID_Start (or `_`) then XID_Continue, by code point.
TEST(Lexer, UnicodeIdentifiers) {
  struct Case {
    const char* src;
    const char* want;
  };
  // An error replaces the whole result, so `a→b` shows no `I:a` although `a` was lexed first. In
  // `1é` the letter is a literal suffix.
  const Case cases[] = {
      {"größe Cöpy r#größe ǅungla µ ª", "I:größe I:Cöpy I:r#größe I:ǅungla I:µ I:ª"},
      {"日本語 Ελλάδα", "I:日本語 I:Ελλάδα"},
      {"e\xCC\x81 _\xE2\x80\xBF",
       "I:e\xCC\x81 I:_\xE2\x80\xBF"},  // combining acute, tie (XID_Continue)
      {"'größe 'é' 1é", "P:'j I:größe L:'é' L:1é"},
      // Not identifier characters at all, or not at the start.
      {"a \\ b", "error: unknown start of token"},  // no token is a backslash
      {"a→b", "error: unknown start of token"},
      {"\xCC\x81x", "error: unknown start of token"},
      {"T: Copy + ✓", "error: unknown start of token"},
      {"\xE2\x80\xBFx", "error: unknown start of token"},
      {"\xF0\x9F\x98\x80", "error: unknown start of token"},  // an emoji
      {"a\xC3", "error: unknown start of token"},             // truncated UTF-8
      {"\xC0\xA0", "error: unknown start of token"},          // overlong
      // Words that cannot be raw.
      {"r#crate", "error: `crate` cannot be a raw identifier"},
      {"r#Self", "error: `Self` cannot be a raw identifier"},
      {"r#self", "error: `self` cannot be a raw identifier"},
      {"r#super", "error: `super` cannot be a raw identifier"},
      {"r#_", "error: `_` cannot be a raw identifier"},
      {"r#_a r#crates", "I:r#_a I:r#crates"},
  };
  for (const Case& c : cases) {
    std::string src;
    for (const char* p = c.src; *p; ++p) {
      // `\xNN` in the table is a raw byte, so malformed UTF-8 can be written.
      if (p[0] == '\\' && p[1] == 'x' && p[2] && p[3]) {
        src += static_cast<char>(std::stoi(std::string(p + 2, 2), nullptr, 16));
        p += 3;
      } else {
        src += *p;
      }
    }
    // The expected text goes through the same conversion, so both sides are compared as bytes.
    std::string want;
    for (const char* p = c.want; *p; ++p) {
      if (p[0] == '\\' && p[1] == 'x' && p[2] && p[3]) {
        want += static_cast<char>(std::stoi(std::string(p + 2, 2), nullptr, 16));
        p += 3;
      } else {
        want += *p;
      }
    }
    EXPECT_EQ(kinds(src), want) << c.src;
  }
}

TEST(Chars, IdentifierProperties) {
  EXPECT_TRUE(is_xid_start(0xE9));    // é
  EXPECT_TRUE(is_xid_start(0x2118));  // ℘, Other_ID_Start
  EXPECT_FALSE(is_xid_start(0x301));  // combining acute: continue only
  EXPECT_TRUE(is_xid_continue(0x301));
  EXPECT_FALSE(is_xid_start(0xB7));  // middle dot: continue only
  EXPECT_TRUE(is_xid_continue(0xB7));
  EXPECT_FALSE(is_xid_continue(0x2192));  // →
  // Underscore is added by `ident_start_at`, not by the property test, while the continue test
  // accepts it.
  EXPECT_FALSE(is_xid_start('_'));
  EXPECT_TRUE(is_xid_continue('_'));
  EXPECT_TRUE(is_xid_start(0x20000));  // the first CJK extension B ideograph
  EXPECT_FALSE(is_xid_continue(0x10FFFF));
  for (const char* ok : {"a", "_", "größe", "r#größe", "r#fn", "Self", "crate", "x\u0301"})
    EXPECT_TRUE(is_identifier(ok)) << ok;
  // `crate` and `Self` pass as plain words above and fail here in raw form. `a-b` fails because
  // the scan ends before the last byte.
  for (const char* bad :
       {"", "1a", "a b", "a→b", "r#", "r#crate", "r#Self", "r#_", "\xcc\x81x", "a-b"})
    EXPECT_FALSE(is_identifier(bad)) << bad;
}

TEST(Lexer, DocCommentsBecomeAttributes) {
  EXPECT_EQ(lexed("/// outer\nstruct S;"), "# [doc = \" outer\"] struct S ;");
  EXPECT_EQ(lexed("//! inner\n"), "#! [doc = \" inner\"]");
  EXPECT_EQ(lexed("/** block */ x"), "# [doc = \" block \"] x");
  // Not doc comments: four slashes, `/**/`, `/*** */`.
  EXPECT_EQ(lexed("//// no\n/**/ /*** no */ x"), "x");
  // The final backslash belongs to the comment text and does not join lines; like the quotes, it
  // gains an escape in the generated literal.
  EXPECT_EQ(lexed("/// has \"quotes\" and \\\n"), "# [doc = \" has \\\"quotes\\\" and \\\\\"]");
}

TEST(Lexer, GroupsAndSpans) {
  LexOptions options;
  options.number_spans = true;
  Vec<std::uint32_t> positions;
  options.positions = &positions;
  auto r = lex("f(a, [b])", options);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->size(), 2u);
  const TokenTree& g = (*r)[1];
  ASSERT_TRUE(g.is_group(Delimiter::Parenthesis));
  EXPECT_NE(g.open, g.close);
  // Ids start at 1, so an id minus 1 indexes `positions`. The tokens f, (, a, comma, [, b, ] and )
  // take ids 1 to 8, and the closing parenthesis lies at byte 8 because the space takes up a byte
  // but no id.
  EXPECT_EQ(positions[g.open - 1], 1u);
  EXPECT_EQ(positions[g.close - 1], 8u);
  EXPECT_EQ(g.stream.size(), 3u);
  EXPECT_TRUE(g.stream[2].is_group(Delimiter::Bracket));
}

TEST(Lexer, Errors) {
  const char* bad[] = {"(", ")", "(]", "\"open", "r#\"open\"", "/* open", "'x", "b'x", "€€ ¬", "`"};
  for (const char* src : bad) {
    auto r = lex(src);
    // `'x` is a lifetime, which lexes; the rest must fail (`€` and `¬` are no identifier
    // characters).
    bool lexes = std::string(src) == "'x";
    EXPECT_EQ(r.ok(), lexes) << src;
  }
}

TEST(Lexer, DeepNestingIsAnErrorNotACrash) {
  // The input is balanced, so the nesting limit is what must stop it, and the message check tells
  // that apart from an unclosed delimiter.
  std::string deep(100000, '(');
  deep += std::string(100000, ')');
  auto r = lex(deep);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "delimiters nested too deeply");
}

TEST(Literal, Integers) {
  struct Case {
    const char* text;
    bool ok;
    const char* magnitude;
    const char* suffix;
    bool negative;
    bool overflow;
  };
  // Parsing succeeds on overflow and sets a flag: 2^128 - 1 is the largest magnitude held, and one
  // more is still ok with `overflow` set. Floats, wrong digits for the base and a prefix without
  // digits give no value.
  const Case cases[] = {
      {"0", true, "0", "", false, false},
      {"0x10", true, "16", "", false, false},
      {"0b11", true, "3", "", false, false},
      {"0o17", true, "15", "", false, false},
      {"1_000u16", true, "1000", "u16", false, false},
      {"0xFFu8", true, "255", "u8", false, false},
      {"-3", true, "3", "", true, false},
      {"340282366920938463463374607431768211455", true, "340282366920938463463374607431768211455",
       "", false, false},
      {"340282366920938463463374607431768211456", true, "0", "", false, true},
      {"1e3", false, "", "", false, false},
      {"1.0", false, "", "", false, false},
      {"1f32", false, "", "", false, false},
      {"0b102", false, "", "", false, false},
      {"'a'", false, "", "", false, false},
      {"0x", false, "", "", false, false},
  };
  for (const Case& c : cases) {
    auto lit = parse_integer_literal(c.text);
    ASSERT_EQ(lit.has_value(), c.ok) << c.text;
    if (!lit) continue;
    EXPECT_EQ(lit->overflow, c.overflow) << c.text;
    // The magnitude is not compared after an overflow, so the 0 in that row is a filler.
    if (!c.overflow) {
      EXPECT_EQ(decimal(lit->magnitude), c.magnitude) << c.text;
    }
    EXPECT_EQ(lit->suffix, c.suffix) << c.text;
    EXPECT_EQ(lit->negative, c.negative) << c.text;
  }
}

TEST(Literal, BytesAndStrings) {
  EXPECT_EQ(parse_byte_literal("b'a'"), 'a');
  EXPECT_EQ(parse_byte_literal("b'\\x01'"), 1);
  EXPECT_EQ(parse_byte_literal("b'\\xff'"), 255);
  EXPECT_EQ(parse_byte_literal("b'\\''"), '\'');
  EXPECT_FALSE(parse_byte_literal("'a'"));
  EXPECT_FALSE(parse_byte_literal("b'ab'"));

  auto s = parse_string_literal("\"a\\n\\u{e9}\\x41\\\\\"suffix");
  ASSERT_TRUE(s);
  // The literal is split because `\xA9A` would be read as one longer hex escape. The bytes C3 A9
  // are the UTF-8 form of U+00E9.
  EXPECT_EQ(s->value,
            "a\n\xC3\xA9"
            "A\\");
  EXPECT_EQ(s->suffix, "suffix");
  auto raw = parse_string_literal("r#\"a\"b\\n\"#");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->value, "a\"b\\n");
  // A backslash before a newline drops the newline and the leading blanks of the next line.
  auto cont = parse_string_literal("\"a\\\n    b\"");
  ASSERT_TRUE(cont);
  EXPECT_EQ(cont->value, "ab");
  EXPECT_FALSE(parse_string_literal("b\"bytes\""));
  EXPECT_FALSE(parse_string_literal("\"\\x80\""));
  EXPECT_FALSE(parse_string_literal("\"\\u{D800}\""));
  EXPECT_FALSE(parse_string_literal("\"open"));
}

TEST(Literal, Printing) {
  EXPECT_EQ(decimal(static_cast<i128>(-1)), "-1");
  // The shift is done unsigned because 2^127 does not fit in i128. This minimum has no positive
  // counterpart, so a printer that simply negates its input would fail here.
  i128 min = static_cast<i128>(static_cast<u128>(1) << 127);
  EXPECT_EQ(decimal(min), "-170141183460469231731687303715884105728");
  EXPECT_EQ(decimal(~static_cast<u128>(0)), "340282366920938463463374607431768211455");
  EXPECT_EQ(string_literal("a\"b\\c\n"), "\"a\\\"b\\\\c\\n\"");
  EXPECT_EQ(debug_quoted("a b"), "\"a b\"");
  EXPECT_EQ(debug_quoted("q\"\x01"), "\"q\\\"\\u{1}\"");
  // What we print reads back as the same value.
  const std::string tricky = "tab\there \"quoted\" \\ \x7f end";
  auto back = parse_string_literal(string_literal(tricky));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->value, tricky);
  // A string token is the same literal, whether its value needs escapes or not.
  for (StringView value :
       {"", "plain message", "a\"b", "back\\slash", "line\n", "\x7f", "\x01", "caf\xc3\xa9"}) {
    // The 7 is an arbitrary span, passed so that the test can see it carried into the token.
    TokenTree t = string_token(value, 7);
    EXPECT_TRUE(t.is_literal());
    EXPECT_EQ(t.span, 7u);
    EXPECT_EQ(t.text, string_literal(value)) << value;
  }
}

}  // namespace
}  // namespace memcraft
