// Decoding the bridge's requests: nesting costs no native stack, and nesting past the limit is
// reported at the offending group.
#include "tokens/wire.h"

#include <gtest/gtest.h>

#include "memcraft/engine.h"

namespace memcraft {
namespace {

void put_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// `depth` parenthesised groups around one identifier; group n (from 1) opens at span n.
std::string nested_request(std::size_t depth) {
  std::string out;
  for (std::size_t i = 1; i <= depth; ++i) {
    out += 'G';
    out += '\0';
    for (int k = 0; k < 3; ++k) put_u32(out, static_cast<std::uint32_t>(i));
  }
  out += 'I';
  put_u32(out, 0);
  put_u32(out, 1);
  out += 'x';
  out.append(depth, 'E');
  return out;
}

Result<TokenStream> decode(const std::string& bytes) {
  return decode_wire(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST(Wire, DeepNestingDecodesWithoutRecursion) {
  auto decoded = decode(nested_request(4096));
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  TokenSlice level = *decoded;
  std::size_t depth = 0;
  while (level.size() == 1 && level[0].is_group()) {
    level = level[0].stream;
    ++depth;
  }
  EXPECT_EQ(depth, 4096u);
  ASSERT_EQ(level.size(), 1u);
  EXPECT_TRUE(level[0].is_ident("x"));
  // The encoder writes back what was read.
  std::string again(encode_wire(*decoded));
  ASSERT_TRUE(
      decode_answer(reinterpret_cast<const unsigned char*>(again.data()), again.size(), &*decoded)
          .ok());
}

// The C entry reads texts where the request holds them; every other caller gets copies, which
// outlive the bytes.
TEST(Wire, TextsInPlaceOrCopied) {
  const std::string bytes = nested_request(3);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto inside = [&](StringView text) {
    return text.data() >= bytes.data() && text.data() + text.size() <= bytes.data() + bytes.size();
  };
  auto in_place = decode_wire_in_place(data, bytes.size());
  auto copied = decode_wire(data, bytes.size());
  ASSERT_TRUE(in_place.ok() && copied.ok());
  const TokenTree& x = (*in_place)[0].stream[0].stream[0].stream[0];
  const TokenTree& x_copy = (*copied)[0].stream[0].stream[0].stream[0];
  EXPECT_TRUE(x.is_ident("x") && x_copy.is_ident("x"));
  EXPECT_TRUE(inside(x.text));
  EXPECT_FALSE(inside(x_copy.text));
}

TEST(Wire, Errors) {
  auto too_deep = decode(nested_request(5000));
  ASSERT_FALSE(too_deep.ok());
  EXPECT_EQ(too_deep.error().message, "nesting too deep (more than 4096 levels)");
  EXPECT_EQ(too_deep.error().start, 4097u);
  const std::string malformed = "memcraft: malformed token stream from the compiler bridge";
  std::string unclosed = nested_request(3);
  unclosed.pop_back();
  std::string extra_end = nested_request(3) + "E";
  std::string truncated = nested_request(3).substr(0, 20);
  for (const std::string& bytes :
       {unclosed, extra_end, truncated, std::string("Z"), std::string("I\x01")}) {
    auto r = decode(bytes);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, malformed);
  }
}

// Through the C entry: a field type nested past the limit is one error, at the group
// that goes too deep, however deep the input is.
TEST(Wire, NestingPastTheLimitIsReportedAtTheGroup) {
  for (std::size_t depth : {4096u, 5000u, 20000u}) {
    // struct S { a: (((...(u8)...))) }: spans 1-4 for `struct S {` ... `:`, groups from 5.
    std::string req;
    auto ident = [&](std::uint32_t span, const std::string& text) {
      req += 'I';
      put_u32(req, span);
      put_u32(req, static_cast<std::uint32_t>(text.size()));
      req += text;
    };
    ident(1, "struct");
    ident(2, "S");
    req += 'G';
    req += '\2';
    for (int k = 0; k < 3; ++k) put_u32(req, 3);
    ident(4, "a");
    req += 'P';
    put_u32(req, 4);
    req += ':';
    req += '\0';
    for (std::size_t i = 0; i < depth; ++i) {
      req += 'G';
      req += '\0';
      for (int k = 0; k < 3; ++k) put_u32(req, static_cast<std::uint32_t>(10 + i));
    }
    ident(9, "u8");
    req.append(depth, 'E');
    req += 'E';
    std::uint8_t* out = nullptr;
    std::size_t out_len = 0;
    ASSERT_EQ(memcraft_expand(2, reinterpret_cast<const std::uint8_t*>(req.data()), req.size(),
                              &out, &out_len),
              0);
    auto answer = decode_answer(out, out_len, nullptr);
    memcraft_free(out, out_len);
    ASSERT_TRUE(answer.ok());
    std::string text;
    Vec<SpanId> spans;  // other than the call site
    Vec<TokenSlice> todo{*answer};
    while (!todo.empty()) {
      TokenSlice s = todo.back();
      todo.pop_back();
      for (const TokenTree& t : s) {
        if (t.is_literal()) text += t.text;
        if (t.span != kCallSite) spans.push_back(t.span);
        if (t.is_group()) todo.push_back(t.stream);
      }
    }
    EXPECT_NE(text.find("nesting too deep (more than 4096 levels)"), std::string::npos)
        << depth << ": " << text;
    // Group 4097 from the top level is the one that goes too deep: the struct's body is
    // level 1, so it is the 4096th type group, span 10 + 4095.
    ASSERT_FALSE(spans.empty()) << depth;
    for (SpanId span : spans) EXPECT_EQ(span, 10u + 4095u) << depth;
  }
}

}  // namespace
}  // namespace memcraft
