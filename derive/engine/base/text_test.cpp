// Text: what the engine builds messages and literals with.
#include "base/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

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

TEST(Text, ExtendsAndGrowsInTheArena) {
  Text t = "ab";
  std::memcpy(t.extend(3), "cde", 3);
  EXPECT_EQ(t, "abcde");
  for (int i = 0; i < 1000; ++i) t += 'x';  // past a few reallocations, each in place
  EXPECT_EQ(t.size(), 1005u);
  EXPECT_EQ(t.view().substr(0, 5), "abcde");
  EXPECT_EQ(t[1004], 'x');
  // With other allocations in between, growing moves the text and keeps its bytes.
  Text u = "uv";
  Text between(100, '-');
  for (int i = 0; i < 100; ++i) u += between;
  EXPECT_EQ(u.size(), 10002u);
  EXPECT_EQ(u.view().substr(0, 3), "uv-");
  EXPECT_EQ(between, Text(100, '-'));
}

TEST(Text, CopiesAreIndependent) {
  // A copy has its own bytes: appending to either leaves the other as it was, even where both
  // would have room to grow.
  Text a;
  a.reserve(64);
  a += "shared";
  Text b = a;
  a += " by a";
  b += " by b";
  EXPECT_EQ(a, "shared by a");
  EXPECT_EQ(b, "shared by b");
  Text c;
  c = a;
  c += "!";
  EXPECT_EQ(a, "shared by a");
  Text moved = std::move(c);
  EXPECT_EQ(moved, "shared by a!");
}

TEST(Text, DecimalDigits) {
  EXPECT_EQ(decimal_text(0), "0");
  EXPECT_EQ(decimal_text(4096), "4096");
  EXPECT_EQ(decimal_text(UINT64_MAX), std::to_string(UINT64_MAX));
}

}  // namespace
}  // namespace memcraft
