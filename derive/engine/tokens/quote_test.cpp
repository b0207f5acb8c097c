#include "tokens/quote.h"

#include <gtest/gtest.h>

#include "tokens/lexer.h"
#include "tokens/literal.h"
#include "tokens/print.h"
#include "tokens/wire.h"

namespace memcraft {
namespace {

TokenStream tokens(const char* src, SpanId span = 7) {
  LexOptions options;
  options.span = span;
  return lex(src, options).value();
}

TEST(Quote, InterpolationKeepsSpansAndTemplateUsesCallSite) {
  TokenStream name = tokens("Foo");
  TokenStream out = quote("impl #name {}", {{"name", name}});
  ASSERT_EQ(to_string(out), "impl Foo {}");
  EXPECT_EQ(out[0].span, kCallSite);
  EXPECT_EQ(out[1].span, 7u);
  EXPECT_EQ(out[2].span, kCallSite);
}

TEST(Quote, Repetition) {
  std::vector<TokenStream> tys = {tokens("u8"), tokens("Vec<u16>")};
  std::vector<TokenStream> names = {tokens("a"), tokens("b")};
  std::vector<TokenStream> none;
  TokenStream t = tokens("T");
  EXPECT_EQ(to_string(quote("#( #name: #ty, )*", {{"name", names}, {"ty", tys}})),
            "a : u8 , b : Vec < u16 > ,");
  EXPECT_EQ(to_string(quote("(#(#ty),*)", {{"ty", tys}})), "(u8 , Vec < u16 >)");
  // A single value inside a repetition repeats unchanged.
  EXPECT_EQ(to_string(quote("#( f::<#t, #ty>(); )*", {{"t", t}, {"ty", tys}})),
            "f ::< T , u8 > () ; f ::< T , Vec < u16 > > () ;");
  EXPECT_EQ(to_string(quote("[#( #ty )|*] x", {{"ty", none}})), "[] x");
  // Attributes and unknown names are template text.
  EXPECT_EQ(to_string(quote("#[inline] #unknown", {})), "# [inline] # unknown");
}

TEST(Quote, InterpolatedValuesNeverFuseWithTheTemplate) {
  // `Vec<u8>` as the compiler hands it over from `a: Vec<u8>,` ends in a joint `>`.
  TokenStream ty = tokens("Vec<u8>");
  ty.back().spacing = Spacing::Joint;
  TokenStream qualified = tokens("<T as Tr>::A");
  TokenStream out = quote("f::<#ty>(); g::<#q>();", {{"ty", ty}, {"q", qualified}});
  // Joint puncts are only those the template or the value wrote together.
  std::string joints;
  for (const TokenTree& t : out)
    if (t.is_punct() && t.spacing == Spacing::Joint) joints += t.ch;
  EXPECT_EQ(joints, "::::>:");
}

TEST(Wire, RoundTripsEveryTokenKind) {
  TokenStream s = tokens("r#x 'a ( [ { 1u8 \"s\" } ] ) -3 ;", 5);
  TokenStream invisible;
  invisible.push_back(TokenTree::group(Delimiter::None, tokens("u8", 9), 9, 10, 11));
  extend(s, invisible);
  std::string bytes = encode_wire(s);
  auto back = decode_wire(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(encode_wire(*back), bytes);
  EXPECT_EQ(to_string(*back), to_string(s));
  EXPECT_EQ(back->back().delimiter, Delimiter::None);
  EXPECT_EQ(back->back().close, 11u);
}

TEST(Wire, CallSiteRunsTravelAsText) {
  // Template tokens (call site) around a spanned name and a spanned lifetime.
  TokenStream name = tokens("Foo", 3);
  TokenStream lifetime = tokens("'a", 4);
  TokenStream out = quote("unsafe impl<'x> ::m::Pod for #name<#lt> { const A: i8 = -1; } 'y",
                          {{"name", name}, {"lt", lifetime}});
  out.push_back(integer_token(-5));
  out.push_back(TokenTree::literal("'c'"));  // not a kind we send as text
  std::string bytes = encode_wire(out);
  EXPECT_EQ(bytes[0], 'T');
  EXPECT_EQ(bytes.find("Foo"), bytes.find("I") + 9) << "the spanned name travels as its own entry";
  EXPECT_NE(bytes.find("unsafe impl < 'x > :: m :: Pod for"), std::string::npos) << bytes;
  auto back = decode_wire(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  ASSERT_TRUE(back.ok());
  // The same tokens come back; a negative literal as text is `-` and the number.
  EXPECT_EQ(to_string(*back), "unsafe impl < 'x > :: m :: Pod for Foo < 'a > {const A : i8 = - 1 ;} 'y - 5 'c'");
  // Spans survive where they were not the call site.
  std::string spans;
  for (const TokenTree& t : *back)
    if (t.span != kCallSite) spans += to_string(t) + " ";
  EXPECT_EQ(spans, "Foo ' a ");
}

TEST(Wire, MalformedInputIsAnError) {
  std::string bytes = encode_wire(tokens("(a b)"));
  // Every truncation of a valid stream inside an entry is refused, never read past its end.
  for (std::size_t n = 1; n < bytes.size(); ++n) {
    auto r = decode_wire(reinterpret_cast<const unsigned char*>(bytes.data()), n);
    EXPECT_FALSE(r.ok()) << n;
  }
  const std::string bad[] = {"X", std::string("E"), std::string("G\x07", 2), std::string("P\0\0\0\0a\x05", 7)};
  for (const std::string& b : bad)
    EXPECT_FALSE(decode_wire(reinterpret_cast<const unsigned char*>(b.data()), b.size()).ok());
  std::string deep;
  for (int i = 0; i < 1000; ++i) deep += std::string("G\0\0\0\0\0\0\0\0\0\0\0\0\0", 14);
  EXPECT_FALSE(decode_wire(reinterpret_cast<const unsigned char*>(deep.data()), deep.size()).ok());
}

}  // namespace
}  // namespace memcraft
