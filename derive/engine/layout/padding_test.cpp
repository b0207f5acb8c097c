// The no-padding assertion.
#include "layout/padding.h"

#include <gtest/gtest.h>

#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

using testing::canon;
using testing::ParsedItem;

// Dereferences the lexer's result without checking it, so pass only text that lexes; the tests use
// it for crate paths.
TokenStream canon_tokens(const char* rust) { return *lex(rust); }

TEST(NoPadding, SumsThePartsOfAStructOrVariant) {
  using testing::no_padding;
  // Sixteen fields still go to one call; the seventeenth makes the sum a flat array of chunks.
  std::string sixteen = "struct S(";
  for (int i = 0; i < 16; ++i) sixteen += "u8, ";
  sixteen += ");";
  const char* u8 = "u8";
  struct Case {
    std::string item;
    int variant;
    std::string want;
  };
  const Case cases[] = {
      {"#[repr(C)] struct S { a: u8, b: u16, c: u32 }", -1,
       no_padding("S", "Pod", {"u8", "u16", "u32"})},
      {"struct S(u8, u8);", -1, no_padding("S", "Pod", {"u8", "u8"})},
      {"struct S { a: [u32; 3] }", -1, no_padding("S", "Pod", {"[u32; 3]"})},
      {"struct S;", -1, no_padding("S", "Pod", {})},
      {"struct S {}", -1, no_padding("S", "Pod", {})},
      {"struct S();", -1, no_padding("S", "Pod", {})},
      {"union S { a: u8, b: u16 }", -1, no_padding("S", "Pod", {"u8", "u16"})},
      {sixteen, -1,
       no_padding("S", "Pod", {u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8})},
      // Past 16 parts the sizes are summed in chunks: tests/expand/pod_many_fields.expanded.
      // A variant's parts are the tag and its fields. The tag is its integer type, or for
      // `#[repr(C)]` an array of its size, a constant of the item's: never a name a field type
      // beside it could also mean.
      {"#[repr(u8)] enum S { A(u8, u8), B }", 0,
       no_padding("S", "Pod", {"::core::primitive::u8", "u8", "u8"}, "A")},
      {"#[repr(u8)] enum S { A(u8, u8), B }", 1,
       no_padding("S", "Pod", {"::core::primitive::u8"}, "B")},
      {"#[repr(C, u16)] enum S { A(u8) }", 0,
       no_padding("S", "Pod", {"::core::primitive::u16", "u8"}, "A")},
      {"#[repr(C)] enum S { A(SDiscriminant) }", 0,
       no_padding("S", "Pod", {"[::core::primitive::u8; S::__MEMCRAFT_TAG_SIZE]", "SDiscriminant"},
                  "A")},
  };
  const TokenStream crate = canon_tokens("::memcraft");
  for (const Case& c : cases) {
    ParsedItem p(c.item.c_str());
    ASSERT_EQ(p.parse_error, "") << c.item;
    const Variant* v =
        c.variant < 0 ? nullptr : &p.item.variants[static_cast<std::size_t>(c.variant)];
    auto out = generate_assert_no_padding(p.item, v, "Pod", crate);
    ASSERT_TRUE(out.ok()) << c.item;
    EXPECT_EQ(canon(to_string(*out)), canon(c.want)) << c.item;
  }
}

TEST(NoPadding, BoundedHelpersAlsoSumTheChunks) {
  // With a bound every helper the assertion calls requires it, the chunk sums too.
  std::string seventeen = "struct S(";
  for (int i = 0; i < 16; ++i) seventeen += "u8, ";
  seventeen += "u16);";
  const TokenStream crate = canon_tokens("::m");
  const struct {
    PartsBound bound;
    const char* assert;
    const char* sum;
  } bounds[] = {{PartsBound::Pod, "__assert_pod_", "__pod_size_sum_"},
                {PartsBound::NoUninit, "__assert_no_uninit_", "__no_uninit_size_sum_"}};
  for (const auto& b : bounds) {
    ParsedItem two("struct S(u8, u16);");
    auto out = generate_assert_no_padding(two.item, nullptr, "Pod", crate, b.bound);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(canon(to_string(*out)),
              canon(testing::no_padding("S", "Pod", {"u8", "u16"}, "", "::m", b.assert)));
    // Each chunk sum of more parts requires the bound too (`__pod_size_sum_N`,
    // `__no_uninit_size_sum_N`); tests/expand/ has both forms.
    ParsedItem many(seventeen.c_str());
    out = generate_assert_no_padding(many.item, nullptr, "Pod", crate, b.bound);
    ASSERT_TRUE(out.ok());
    EXPECT_NE(to_string(*out).find(b.sum), std::string::npos) << to_string(*out);
  }
}

TEST(NoPadding, MessageSpansAndErrors) {
  const TokenStream crate = canon_tokens("::memcraft");
  ParsedItem p("#[repr(u8)] enum E { A(u16), r#B(u8) }");
  auto out = generate_assert_no_padding(p.item, &p.item.variants[0], "NoUninit", crate);
  ASSERT_TRUE(out.ok());
  EXPECT_NE(to_string(*out).find(
                "\"derive(NoUninit) was applied to a type with padding: in variant `A`\""),
            std::string::npos);
  // A raw variant name is named as the user reads it.
  auto raw = generate_assert_no_padding(p.item, &p.item.variants[1], "NoUninit", crate);
  ASSERT_TRUE(raw.ok());
  EXPECT_NE(to_string(*raw).find("in variant `B`\""), std::string::npos) << to_string(*raw);
  // The item's name in the tag's size carries its span, so it resolves beside the item.
  ParsedItem c("#[repr(C)] enum E { A(u16) }");
  auto in_c = generate_assert_no_padding(c.item, &c.item.variants[0], "NoUninit", crate);
  ASSERT_TRUE(in_c.ok());
  const TokenTree* tag = nullptr;  // `[::core::primitive::u8; E::__MEMCRAFT_TAG_SIZE]`
  for (const TokenTree& t : *in_c)
    if (t.is_group(Delimiter::Bracket)) tag = &t;
  ASSERT_TRUE(tag) << to_string(*in_c);
  const TokenTree* name = testing::find_ident(tag->stream, "E");
  ASSERT_TRUE(name) << to_string(*in_c);
  EXPECT_EQ(c.token(name->span), "E");

  ParsedItem q("struct S(Vec<u8>, <T as Tr>::A,);");
  auto fused = generate_assert_no_padding(q.item, nullptr, "Pod", crate);
  ASSERT_TRUE(fused.ok());
  EXPECT_EQ(testing::fused_across_origins(*fused), "");

  EXPECT_EQ(p.describe(generate_assert_no_padding(p.item, nullptr, "NoUninit", crate).error()),
            "deriving this trait is not supported for enums @ <call site>");
}

TEST(NoPadding, SelfIsTheItemsName) {
  // Outside the impl `Self` means nothing; the item has no generic parameters here.
  ParsedItem p("#[repr(C)] struct S { a: u8, b: PhantomData<Self> }");
  auto out = generate_assert_no_padding(p.item, nullptr, "Pod", canon_tokens("::memcraft"));
  ASSERT_TRUE(out.ok());
  // `Self` is replaced inside the type's generic arguments too, not only where it is a whole field
  // type.
  EXPECT_NE(canon(to_string(*out)).find(canon("::<S, u8, PhantomData<S>>")), std::string::npos)
      << to_string(*out);
  EXPECT_EQ(testing::find_ident(*out, "Self"), nullptr);
}

// With `align(4)` the enum takes 4 bytes and its `u8` tag 1, so compiling this assertion would
// fail. The test checks only the tokens: one part, no bound, and a message that names no variant.
TEST(NoPadding, FieldlessEnumIsItsTag) {
  ParsedItem p("#[repr(u8, align(4))] enum E { A, B }");
  EXPECT_EQ(
      canon(to_string(generate_assert_enum_is_its_tag(p.item, "NoUninit", canon_tokens("::m")))),
      canon(testing::no_padding("E", "NoUninit", {"EDiscriminant"}, "", "::m")));
}

}  // namespace
}  // namespace memcraft
