#include "syntax/self_mentions.h"

#include <gtest/gtest.h>

#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

TEST(SelfMentions, FindsASelfHandedToAMacro) {
  struct Case {
    const char* ty;
    bool found;
  };
  const Case cases[] = {
      {"PhantomData<Self>", false},
      {"t!(u8)", false},
      {"t!(Self)", true},
      {"Option<a::t![(Self, u8)]>", true},
      {"[u8; m!{ Self }]", true},
      // Not a macro: the never type, and `!` as an operator.
      {"fn(Self) -> !", false},
      {"[u8; !(Self::N)]", false},
      // Inside a block that defines an impl, `Self` is that impl's.
      {"[u8; { struct X; impl X { const N: usize = m!(Self); } X::N }]", false},
      {"[u8; { m!(Self) }]", true},
  };
  for (const Case& c : cases) {
    testing::ParsedItem p(std::string("struct S { f: ") + c.ty + " }");
    ASSERT_EQ(p.parse_error, "") << c.ty;
    const TokenTree* self = self_passed_to_macro(p.item.fields.fields[0].ty);
    EXPECT_EQ(self != nullptr, c.found) << c.ty;
    if (self) {
      EXPECT_EQ(p.token(self->span), "Self") << c.ty;
    }
  }
}

}  // namespace
}  // namespace memcraft
