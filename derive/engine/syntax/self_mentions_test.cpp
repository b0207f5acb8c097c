#include "syntax/self_mentions.h"

#include <gtest/gtest.h>

#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

using testing::canon;
using testing::ParsedItem;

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

// Checks outside the impl name the item where its field types say `Self`, but only where `Self`
// can only mean the item: a macro's arguments and a block that defines an impl keep theirs.
TEST(SelfMentions, SelfIsReplacedOnlyWhereItMeansTheItem) {
  struct Case {
    const char* ty;
    const char* replaced;
  };
  const Case cases[] = {
      {"PhantomData<Self>", "PhantomData<S<T>>"},
      {"(*const Self, [Self; 2])", "(*const S<T>, [S<T>; 2])"},
      {"Self::Assoc", "<S<T>>::Assoc"},
      {"t!(Self)", "t!(Self)"},
      {"(a::t![Self], *const Self)", "(a::t![Self], *const S<T>)"},
      {"[u8; { struct X(u16); impl X { const N: usize = size_of::<Self>(); } X::N }]",
       "[u8; { struct X(u16); impl X { const N: usize = size_of::<Self>(); } X::N }]"},
      {"Foo<{ Self::N }, Self>", "Foo<{ <S<T>>::N }, S<T>>"},
  };
  for (const Case& c : cases) {
    ParsedItem p(std::string("struct S<T> { f: ") + c.ty + " }");
    ASSERT_EQ(p.parse_error, "") << c.ty;
    EXPECT_EQ(canon(to_string(replace_self(p.item.fields.fields[0].ty, p.item))), canon(c.replaced))
        << c.ty;
  }
}

}  // namespace
}  // namespace memcraft
