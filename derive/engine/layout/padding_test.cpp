// The no-padding assertion.
#include "layout/padding.h"

#include <gtest/gtest.h>

#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

using testing::canon;
using testing::ParsedItem;

TEST(NoPadding, SumsThePartsOfAStructOrVariant) {
  struct Case { const char* item; int variant; const char* sum; };
  const Case cases[] = {
      {"#[repr(C)] struct S { a: u8, b: u16, c: u32 }", -1,
       "::core::mem::size_of::<u8>() + ::core::mem::size_of::<u16>() + ::core::mem::size_of::<u32>()"},
      {"struct S(u8, u8);", -1, "::core::mem::size_of::<u8>() + ::core::mem::size_of::<u8>()"},
      {"struct S { a: [u32; 3] }", -1, "::core::mem::size_of::<[u32; 3]>()"},
      {"struct S;", -1, "0"},
      {"struct S {}", -1, "0"},
      {"struct S();", -1, "0"},
      {"union S { a: u8, b: u16 }", -1, "::core::mem::size_of::<u8>() + ::core::mem::size_of::<u16>()"},
      // A variant's parts are the tag, named by the discriminant enum, and its fields.
      {"#[repr(u8)] enum S { A(u8, u8), B }", 0,
       "::core::mem::size_of::<SDiscriminant>() + ::core::mem::size_of::<u8>() + "
       "::core::mem::size_of::<u8>()"},
      {"#[repr(u8)] enum S { A(u8, u8), B }", 1, "::core::mem::size_of::<SDiscriminant>()"},
  };
  for (const Case& c : cases) {
    ParsedItem p(c.item);
    ASSERT_EQ(p.parse_error, "") << c.item;
    const Variant* v = c.variant < 0 ? nullptr : &p.item.variants[static_cast<std::size_t>(c.variant)];
    auto out = generate_assert_no_padding(p.item, v, "Pod");
    ASSERT_TRUE(out.ok()) << c.item;
    EXPECT_EQ(canon(to_string(*out)),
              canon(std::string("const _: () = { assert!(::core::mem::size_of::<S>() == (") + c.sum +
                    "), \"derive(Pod) was applied to a type with padding\",); };"))
        << c.item;
  }
}

TEST(NoPadding, MessageSpansAndErrors) {
  ParsedItem p("#[repr(u8)] enum E { A(u16) }");
  auto out = generate_assert_no_padding(p.item, &p.item.variants[0], "NoUninit");
  ASSERT_TRUE(out.ok());
  EXPECT_NE(to_string(*out).find("\"derive(NoUninit) was applied to a type with padding\""),
            std::string::npos);
  // `EDiscriminant` carries the span of the enum's name, so it resolves beside the item.
  const TokenTree* tag = testing::find_ident(*out, "EDiscriminant");
  ASSERT_TRUE(tag) << to_string(*out);
  EXPECT_EQ(p.token(tag->span), "E");

  ParsedItem q("struct S(Vec<u8>, <T as Tr>::A,);");
  auto fused = generate_assert_no_padding(q.item, nullptr, "Pod");
  ASSERT_TRUE(fused.ok());
  EXPECT_EQ(testing::fused_across_origins(*fused), "");

  EXPECT_EQ(p.describe(generate_assert_no_padding(p.item, nullptr, "NoUninit").error()),
            "deriving this trait is not supported for enums @ <call site>");
}

}  // namespace
}  // namespace memcraft
