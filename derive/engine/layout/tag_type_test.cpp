// Naming an enum's tag type in generated code.
#include "layout/tag_type.h"

#include <gtest/gtest.h>

#include "syntax/fresh_name.h"
#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

using testing::canon;
using testing::ParsedItem;

// The text must lex, since the result is unwrapped at once.
TokenStream path(const char* text) { return lex(text).value(); }

// Spells out the type expected when the tag is measured: `name` is the enum inside size_of, and
// `integer` is `Integer` or `Signed`.
std::string tag_of(const char* name, const char* crate = "::memcraft",
                   const char* integer = "Integer") {
  return canon(std::string("<[::core::primitive::u8; ::core::mem::size_of::<") + name + ">()] as " +
               crate + "::derive::EnumTagIntegerBytes>::" + integer);
}

// Checks both halves of the result together: the type, and the extra definition that must be empty
// unless a copy is measured.
TEST(EnumDiscriminant, TagTypeAndExtraDefinitions) {
  struct Case {
    const char* item;
    std::string type;
    std::string extra;
  };
  // The integer cases have no extra definition even with fields. The `#[repr(C)]` ones get one as
  // soon as a variant has a field list, so `A()` already switches the measured name from `E` to
  // `EDiscriminant`.
  const Case cases[] = {
      {"#[repr(u8)] enum E { A(u32), B }", canon("::core::primitive::u8"), ""},
      {"#[repr(C, u16)] enum E { A(u8) }", canon("::core::primitive::u16"), ""},
      {"#[repr(isize, C)] #[repr(align(8))] enum E { A }", canon("::core::primitive::isize"), ""},
      {"#[repr(C)] enum E { A, B }", tag_of("E"), ""},
      // The enum's own name, without generic arguments; packing and alignment are ignored.
      {"#[repr(C)] #[repr(align(4))] enum G<T> { A, B = 3 }", tag_of("G"), ""},
      {"#[repr(C)] enum E {}", tag_of("E"), ""},
      {"#[repr(C)] enum E { A(u8), B { x: u16 } = 5 }", tag_of("EDiscriminant"),
       canon("#[repr(C)] #[allow(dead_code)] enum EDiscriminant { A, B = 5, }")},
      {"#[repr(C)] enum E { A() }", tag_of("EDiscriminant"),
       canon("#[repr(C)] #[allow(dead_code)] enum EDiscriminant { A, }")},
      // A negative discriminant makes the tag signed.
      {"#[repr(C)] enum E { A = -1, B, C = -5 }", tag_of("E", "::memcraft", "Signed"), ""},
      {"#[repr(C)] enum E { A(u8), B = -0x80 }", tag_of("EDiscriminant", "::memcraft", "Signed"),
       canon("#[repr(C)] #[allow(dead_code)] enum EDiscriminant { A, B = -0x80, }")},
  };
  for (const Case& c : cases) {
    ParsedItem p(c.item);
    ASSERT_EQ(p.parse_error, "") << c.item;
    auto d = get_enum_discriminant(p.item, path("::memcraft"));
    ASSERT_TRUE(d.ok()) << c.item << ": " << p.describe(d.error());
    EXPECT_EQ(canon(to_string(d->type)), c.type) << c.item;
    EXPECT_EQ(canon(to_string(d->extra_definitions)), c.extra) << c.item;
  }

  // The crate path is the caller's and ends up in the trait's path unchanged.
  ParsedItem p("#[repr(C)] enum E { A }");
  auto d = get_enum_discriminant(p.item, path("::my_path"));
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(canon(to_string(d->type)), tag_of("E", "::my_path"));
}

// Uses the default CopiedValues::AsWritten: expressions such as `1 + 2` and `b'a'` are copied as
// tokens, not replaced by their values.
TEST(EnumDiscriminant, DefinitionCopiesVariantsAsWritten) {
  struct Case {
    const char* item;
    const char* want;
  };
  // Field lists vanish, and the copy's attribute is rebuilt from the layout kind alone: `C, u8`
  // becomes `u8`, and `packed` is dropped.
  const Case cases[] = {
      {"#[repr(C, u8)] enum E { #[doc = \" first\"] A(u8) = 3, B }",
       "#[repr(u8)] #[allow(dead_code)] enum EDiscriminant { A = 3, B, }"},
      // Only `cfg` is copied: another derive's helper (`#[default]`) would not resolve here.
      {"#[repr(i32)] #[repr(packed)] enum E { #[cfg(feature = \"x\")] #[other] A { a: u8 } = -1, "
       "#[default] #[cfg(all())] B(u16, u32) = b'a' }",
       "#[repr(i32)] #[allow(dead_code)] enum EDiscriminant { #[cfg(feature = \"x\")] A = -1, "
       "#[cfg(all())] B = b'a', }"},
      {"#[repr(C)] enum E { A = 1 + 2, B }",
       "#[repr(C)] #[allow(dead_code)] enum EDiscriminant { A = 1 + 2, B, }"},
      {"#[repr(u8)] enum E {}", "#[repr(u8)] #[allow(dead_code)] enum EDiscriminant { }"},
  };
  for (const Case& c : cases) {
    ParsedItem p(c.item);
    ASSERT_EQ(p.parse_error, "") << c.item;
    auto out = generate_enum_discriminant(p.item);
    ASSERT_TRUE(out.ok()) << c.item << ": " << p.describe(out.error());
    EXPECT_EQ(canon(to_string(*out)), canon(c.want)) << c.item;
  }

  // The new name is spanned at the enum's name; copied tokens keep their spans.
  ParsedItem p("#[repr(u8)] enum E { A = 7 }");
  auto out = generate_enum_discriminant(p.item);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(p.token(testing::find_ident(*out, "EDiscriminant")->span), "E");
  EXPECT_EQ(p.token(testing::find_ident(*out, "A")->span), "A");
  // The last token of the output is the brace group, whose tokens are `A`, `=`, `7`, so index 2 is
  // the copied literal.
  EXPECT_EQ(p.token(out->back().stream[2].span), "7");
}

// Covers names derived from the user's own: the suffixed enum name and the fresh names that avoid
// those in use.
TEST(EnumDiscriminant, GeneratedNames) {
  // A raw enum name loses its `r#` inside the longer identifier.
  ParsedItem p("#[repr(u8)] enum r#match { A }");
  auto out = generate_enum_discriminant(p.item);
  ASSERT_TRUE(out.ok());
  EXPECT_NE(testing::find_ident(*out, "matchDiscriminant"), nullptr);
  // A fresh name is the base unless a name in use (raw or not) is the same.
  EXPECT_EQ(fresh_name("__tag", {"A", "B"}), "__tag");
  // `__tag` is taken, and `__tag_` is too once the `r#` is disregarded, so a second underscore is
  // added.
  EXPECT_EQ(fresh_name("__tag", {"__tag", "r#__tag_"}), "__tag__");
}

// Runs each item through both entry points and expects the same error, so the two must keep
// checking the representation, the item kind and the layout kind with matching results.
TEST(EnumDiscriminant, Errors) {
  const std::string no_tag =
      "the enum's tag type is only known for #[repr(C)], #[repr(Int)] and #[repr(C, Int)] enums "
      "@ <call site>";
  struct Case {
    const char* item;
    std::string want;
  };
  // In `C, C` the second hint is consumed before the clash is found. The parser is then at its
  // end, so the message gains the end-of-input prefix and points at the closing parenthesis. Split
  // over two attributes, the clash is found by get_repr and reported at the call site.
  const Case cases[] = {
      {"#[repr(C, C)] enum E { A(u8) }",
       "unexpected end of input, duplicate representation hint @ )"},
      {"#[repr(C)] #[repr(u8)] enum E { A }", "conflicting representation hints @ <call site>"},
      // Outside the contract: an error, never a crash.
      {"#[repr(transparent)] enum E { A(u8) }", no_tag},
      {"enum E { A(u8) }", no_tag},
      {"#[repr(transparent)] enum E { A }", no_tag},
      {"#[repr(C)] struct S(u8);", "deriving this trait is only supported for enums @ <call site>"},
  };
  for (const Case& c : cases) {
    ParsedItem p(c.item);
    ASSERT_EQ(p.parse_error, "") << c.item;
    auto d = get_enum_discriminant(p.item, path("::memcraft"));
    // A success is turned into `<no error>`, so a case that stops failing shows up as a plain
    // mismatch.
    EXPECT_EQ(d.ok() ? "<no error>" : p.describe(d.error()), c.want) << c.item;
    auto def = generate_enum_discriminant(p.item);
    EXPECT_EQ(def.ok() ? "<no error>" : p.describe(def.error()), c.want) << c.item;
  }
}

}  // namespace
}  // namespace memcraft
