// The no-padding assertion.
#include "layout/padding.h"

#include <gtest/gtest.h>

#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

using testing::canon;
using testing::ParsedItem;

TokenStream canon_tokens(const char* rust) { return *lex(rust); }

TEST(NoPadding, SumsThePartsOfAStructOrVariant) {
  using testing::size_sum;
  // Sixteen fields still add up with `+`; the seventeenth makes the sum one flat array.
  std::string sixteen = "struct S(", seventeen;
  for (int i = 0; i < 16; ++i) sixteen += "u8, ";
  seventeen = sixteen + "u16);";
  sixteen += ");";
  const char* u8 = "u8";
  struct Case {
    std::string item;
    int variant;
    std::string sizes;
  };
  const Case cases[] = {
      {"#[repr(C)] struct S { a: u8, b: u16, c: u32 }", -1, size_sum({"u8", "u16", "u32"})},
      {"struct S(u8, u8);", -1, size_sum({"u8", "u8"})},
      {"struct S { a: [u32; 3] }", -1, size_sum({"[u32; 3]"})},
      {"struct S;", -1, "0"},
      {"struct S {}", -1, "0"},
      {"struct S();", -1, "0"},
      {"union S { a: u8, b: u16 }", -1, size_sum({"u8", "u16"})},
      {sixteen, -1, size_sum({u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8})},
      {seventeen, -1,
       size_sum({u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, "u16"})},
      // A variant's parts are the tag, named by the discriminant enum, and its fields.
      {"#[repr(u8)] enum S { A(u8, u8), B }", 0, size_sum({"SDiscriminant", "u8", "u8"})},
      {"#[repr(u8)] enum S { A(u8, u8), B }", 1, size_sum({"SDiscriminant"})},
  };
  const TokenStream crate = canon_tokens("::memcraft");
  for (const Case& c : cases) {
    ParsedItem p(c.item.c_str());
    ASSERT_EQ(p.parse_error, "") << c.item;
    const Variant* v =
        c.variant < 0 ? nullptr : &p.item.variants[static_cast<std::size_t>(c.variant)];
    auto out = generate_assert_no_padding(p.item, v, "Pod", crate);
    ASSERT_TRUE(out.ok()) << c.item;
    const std::string message =
        std::string("derive(Pod) was applied to a type with padding") +
        (v ? std::string(": in variant `") + std::string(v->name.text) + "`" : "");
    EXPECT_EQ(canon(to_string(*out)),
              canon(std::string("const _: () = ::memcraft::__assert_no_padding(") +
                    "::core::mem::size_of::<S>() == " + c.sizes + ", \"" + message + "\");"))
        << c.item;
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
  // `EDiscriminant` carries the span of the enum's name, so it resolves beside the item.
  const TokenTree* tag = testing::find_ident(*out, "EDiscriminant");
  ASSERT_TRUE(tag) << to_string(*out);
  EXPECT_EQ(p.token(tag->span), "E");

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
  EXPECT_NE(canon(to_string(*out)).find(canon("::core::mem::size_of::<PhantomData<S>>()")),
            std::string::npos)
      << to_string(*out);
  EXPECT_EQ(testing::find_ident(*out, "Self"), nullptr);
}

TEST(NoPadding, FieldlessEnumIsItsTag) {
  ParsedItem p("#[repr(u8, align(4))] enum E { A, B }");
  EXPECT_EQ(
      canon(to_string(generate_assert_enum_is_its_tag(p.item, "NoUninit", canon_tokens("::m")))),
      canon("const _: () = ::m::__assert_no_padding(::core::mem::size_of::<E>() == "
            "::core::mem::size_of::<EDiscriminant>(), "
            "\"derive(NoUninit) was applied to a type with padding\");"));
}

}  // namespace
}  // namespace memcraft
