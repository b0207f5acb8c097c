// StringView: the engine's view of token texts and templates.
#include "base/string_view.h"

#include <gtest/gtest.h>

#include "testing/string_view_printing.h"

namespace memcraft {
namespace {

TEST(StringView, FindsBytesAndWordsWhereTheStandardViewWould) {
  const StringView text("a::b::c");
  // `found` is an offset from the start of the text, not from `from`.
  struct Case {
    StringView needle;
    std::size_t from;
    std::size_t found;
  };
  // In `a::b::c` the colons sit at 1, 2, 4 and 5, and the length is 7. Searching `::` from 2 gives
  // 4, because byte 2 is followed by `b`.
  const Case cases[] = {
      {"::", 0, 1},
      {"::", 2, 4},
      {"::", 5, StringView::npos},
      {"c", 0, 6},
      {"c", 7, StringView::npos},
      {"", 0, 0},
      {"", 7, 7},
      {"", 8, StringView::npos},  // empty: any position but past
      {"a::b::c", 0, 0},
      {"a::b::c!", 0, StringView::npos},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text.find(c.needle, c.from), c.found) << c.needle << " from " << c.from;
  EXPECT_EQ(text.find(':'), 1u);
  EXPECT_EQ(text.find(':', 3), 4u);
  EXPECT_EQ(text.find('c', 7), StringView::npos);
  EXPECT_EQ(text.rfind(':'), 5u);
  EXPECT_EQ(text.rfind('x'), StringView::npos);
  // With no last byte to start from, a backward scan beginning at size minus one would wrap
  // around.
  EXPECT_EQ(StringView().rfind('x'), StringView::npos);
}

TEST(StringView, SubstrClampsAtTheEnd) {
  const StringView text("abc");
  EXPECT_EQ(text.substr(1), "bc");
  EXPECT_EQ(text.substr(1, 1), "b");
  EXPECT_EQ(text.substr(1, 99), "bc");
  EXPECT_EQ(text.substr(3), "");
  EXPECT_EQ(text.substr(9, 2), "");  // the standard view throws here
  // A start past the end is pulled back to the end, so the empty result still points at the text's
  // own boundary.
  EXPECT_EQ(text.substr(9).data(), text.end());
}

TEST(StringView, ComparesBytesAsUnsignedThenLengths) {
  // The first differing byte decides before length does: `ab` is longer than `b` yet sorts first.
  EXPECT_LT(StringView("ab").compare("b"), 0);
  EXPECT_GT(StringView("b").compare("ab"), 0);
  EXPECT_LT(StringView("ab").compare("abc"), 0);
  EXPECT_EQ(StringView("abc").compare("abc"), 0);
  // Where char is signed, 0xc3 is negative and a plain char comparison would put it before `a`
  // (0x61).
  EXPECT_LT(StringView("a").compare("\xc3\xa9"), 0);  // a byte past 0x7f sorts after ASCII
  EXPECT_TRUE(StringView("") < StringView("a"));
  EXPECT_TRUE(StringView("r#type") != StringView("r#typ"));
  EXPECT_TRUE(StringView(nullptr, 0) == "");
}

}  // namespace
}  // namespace memcraft
