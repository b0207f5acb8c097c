// Text: what the engine builds messages and literals with.
#include "base/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace memcraft {
namespace {

TEST(Text, ConcatenatesAndComparesWithEveryKindOfString) {
  Text a = "derive(";
  Text b = a + StringView("Pod") + ')' + " was applied";
  EXPECT_EQ(b, "derive(Pod) was applied");
  EXPECT_EQ(a, "derive(");  // `+` copies its left side
  EXPECT_EQ("x" + Text("y") + Text("z"), "xyz");
  Text c;
  c += "ab";
  c += 'c';
  c += Text("de");
  EXPECT_EQ(c.view(), "abcde");
  EXPECT_EQ(c.size(), 5u);
  EXPECT_TRUE(c != "abcd");
  EXPECT_TRUE(Text("abc") < Text("abd"));
  EXPECT_EQ(c.find("cd"), 2u);
  EXPECT_EQ(c.find("x"), Text::npos);
  EXPECT_TRUE(c.starts_with("ab"));
  EXPECT_FALSE(c.starts_with("abcdef"));
  // Appending itself, past its capacity.
  Text twice(40, 'a');
  twice += "b";
  while (twice.size() < 1000) twice.append(twice.view());
  EXPECT_EQ(twice.size(), 1312u);
  EXPECT_EQ(twice[40], 'b');
  EXPECT_EQ(twice[1311], 'b');
  EXPECT_EQ(Text(3, '#'), "###");
  EXPECT_TRUE(Text(0, '#').empty());
  EXPECT_TRUE(Text().empty());
  // Bytes, not C strings: a NUL inside is kept.
  Text nul(StringView("a\0b", 3));
  EXPECT_EQ(nul.size(), 3u);
  EXPECT_EQ(std::string(nul), std::string("a\0b", 3));
}

TEST(Text, ExtendAndRelease) {
  Text t = "ab";
  std::memcpy(t.extend(3), "cde", 3);
  EXPECT_EQ(t, "abcde");
  for (int i = 0; i < 1000; ++i) t += 'x';  // past a few reallocations
  EXPECT_EQ(t.size(), 1005u);
  char* bytes = t.release();
  EXPECT_EQ(std::string(bytes, 5), "abcde");
  EXPECT_EQ(bytes[1004], 'x');
  EXPECT_TRUE(t.empty());
  std::free(bytes);
  // An empty text still hands over a buffer, which the caller frees.
  char* none = Text().release();
  EXPECT_NE(none, nullptr);
  std::free(none);
}

TEST(Text, DecimalDigits) {
  EXPECT_EQ(decimal_text(0), "0");
  EXPECT_EQ(decimal_text(4096), "4096");
  EXPECT_EQ(decimal_text(UINT64_MAX), std::to_string(UINT64_MAX));
}

}  // namespace
}  // namespace memcraft
