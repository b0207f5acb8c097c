#include "tokens/quote.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tokens/lexer.h"
#include "tokens/literal.h"
#include "tokens/print.h"
#include "tokens/template.h"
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
  Vec<TokenStream> tys = {tokens("u8"), tokens("Vec<u16>")};
  Vec<TokenStream> names = {tokens("a"), tokens("b")};
  Vec<TokenStream> none;
  TokenStream t = tokens("T");
  EXPECT_EQ(to_string(quote("#( #name: #ty, )*", {{"name", names}, {"ty", tys}})),
            "a : u8 , b : Vec < u16 > ,");
  EXPECT_EQ(to_string(quote("(#(#ty),*)", {{"ty", tys}})), "(u8 , Vec < u16 >)");
  // A single value inside a repetition repeats unchanged.
  EXPECT_EQ(to_string(quote("#( f::<#t, #ty>(); )*", {{"t", t}, {"ty", tys}})),
            "f ::< T , u8 > () ; f ::< T , Vec < u16 > > () ;");
  EXPECT_EQ(to_string(quote("[#( #ty )|*] x", {{"ty", none}})), "[] x");
  // Attributes are template text.
  EXPECT_EQ(to_string(quote("#[inline] fn f() {}", {})), "# [inline] fn f () {}");
}

TEST(QuoteDeathTest, TemplateBugsStopCheckedBuilds) {
  Vec<TokenStream> two = {tokens("a"), tokens("b")};
  Vec<TokenStream> one = {tokens("c")};
  EXPECT_DEATH(quote("#[inline] #unknown", {}), "an unknown #name");
  EXPECT_DEATH(quote("#( #a #b )*", {{"a", two}, {"b", one}}), "unequal length");
  // A misspelt list name would otherwise repeat nothing, silently.
  EXPECT_DEATH(quote("#( #a #typo )*", {{"a", two}}), "an unknown #name in a repetition");
  EXPECT_DEATH(quote("f(\"open", {}), "does not lex");
}

TEST(Quote, ConstantRunsAreFragmentsLexedOnce) {
  TokenStream ty = tokens("u8");
  const char* tmpl = "const _: () = { f::<#ty>(); };";
  TokenStream out = quote(tmpl, {{"ty", ty}});
  // `const _ : () =` and the brace group holding an interpolation are what the top level holds.
  ASSERT_GE(out.size(), 2u);
  EXPECT_TRUE(out[0].is_fragment());
  EXPECT_EQ(out[0].fragment->text, "const _ : () =");
  EXPECT_TRUE(out[1].is_group(Delimiter::Brace));
  // The same template text at the same address is the same compiled template.
  EXPECT_EQ(&compiled_template(tmpl), &compiled_template(tmpl));
  std::string copy = tmpl;
  EXPECT_NE(&compiled_template(copy), &compiled_template(tmpl));
  EXPECT_EQ(to_string(flatten(quote(copy, {{"ty", ty}}))), to_string(flatten(out)));
}

// The compiler may run derives on several threads, which share the caches: every thread gets
// the one compiled form of each text, whichever thread compiled it.
TEST(Quote, TemplatesCompiledOnSeveralThreadsAtOnceAreCompiledOnce) {
  constexpr int kThreads = 8;
  constexpr int kSources = 64;
  std::vector<std::string> sources;
  for (int i = 0; i < kSources; ++i) sources.push_back("const _ : u8 = " + std::to_string(i) + ";");
  std::vector<std::vector<const Template*>> seen(kThreads, std::vector<const Template*>(kSources));
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) {
      }
      for (int i = 0; i < kSources; ++i) {
        const int k = (i + 7 * t) % kSources;
        seen[t][k] = &compiled_template(sources[k]);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int k = 0; k < kSources; ++k) {
    EXPECT_EQ(seen[0][k]->source, sources[k]);
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t][k], seen[0][k]) << "thread " << t;
  }
}

TEST(Quote, InterpolatedValuesNeverFuseWithTheTemplate) {
  // `Vec<u8>` as the compiler hands it over from `a: Vec<u8>,` ends in a joint `>`.
  TokenStream ty = tokens("Vec<u8>");
  ty.back().spacing = Spacing::Joint;
  TokenStream qualified = tokens("<T as Tr>::A");
  TokenStream out = flatten(quote("f::<#ty>(); g::<#q>();", {{"ty", ty}, {"q", qualified}}));
  // Joint puncts are only those the template or the value wrote together.
  std::string joints;
  for (const TokenTree& t : out)
    if (t.is_punct() && t.spacing == Spacing::Joint) joints += t.ch;
  EXPECT_EQ(joints, "::::>:");
}

TEST(Wire, RoundTripsEveryTokenKind) {
  LexOptions numbered;
  numbered.number_spans = true;
  TokenStream s = lex("r#x 'a ( [ { 1u8 \"s\" } ] ) -3 ;", numbered).value();
  TokenStream invisible;
  invisible.push_back(TokenTree::group(Delimiter::None, tokens("u8", 103), 100, 101, 102));
  extend(s, invisible);
  std::string bytes(encode_wire(s));
  auto back = decode_wire(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(to_string(*back), to_string(s));
  EXPECT_EQ(back->back().delimiter, Delimiter::None);
  EXPECT_EQ(back->back().close, 102u);
  // Sent back, the request's tokens are named by their span ids, and resolve to themselves.
  std::string answer(encode_wire(*back));
  EXPECT_EQ(answer.substr(0, 15), std::string("C\1\0\0\0C\2\0\0\0C\3\0\0\0", 15))
      << "one 'C' entry per single token";
  auto again =
      decode_answer(reinterpret_cast<const unsigned char*>(answer.data()), answer.size(), &*back);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(to_string(*again), to_string(s));
  EXPECT_FALSE(
      decode_wire(reinterpret_cast<const unsigned char*>(answer.data()), answer.size()).ok())
      << "requests hold no 'C' entries";
  // Ids that do not rise token by token cannot name tokens: such a request is spelled back out.
  std::string repeated(encode_wire(tokens("a b", 5)));
  auto spelled =
      decode_wire(reinterpret_cast<const unsigned char*>(repeated.data()), repeated.size());
  ASSERT_TRUE(spelled.ok());
  EXPECT_EQ(encode_wire(*spelled), repeated);
}

TEST(Wire, ChangedRequestTokensAreSpelledOut) {
  LexOptions numbered;
  numbered.number_spans = true;
  std::string bytes(encode_wire(lex("(Self) x", numbered).value()));
  auto request = decode_wire(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  ASSERT_TRUE(request.ok());
  // A group copied from the request with other contents, a token given another span.
  TokenStream out = *request;
  TokenStream contents = out[0].stream.to_stream();
  contents[0] = TokenTree::ident("S");
  out[0] = TokenTree::group(out[0].delimiter, contents, out[0].span, out[0].open, out[0].close);
  respan(out, 0);
  extend(out, *request);
  std::string answer(encode_wire(out));
  auto back = decode_answer(reinterpret_cast<const unsigned char*>(answer.data()), answer.size(),
                            &*request);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(to_string(*back), "(S) x (Self) x");
  EXPECT_EQ((*back)[1].span, kCallSite);
  EXPECT_EQ((*back)[3].span, (*request)[1].span);
}

TEST(Wire, CallSiteRunsTravelAsText) {
  // Template tokens (call site) around a spanned name and a spanned lifetime.
  TokenStream name = tokens("Foo", 3);
  TokenStream lifetime = tokens("'a", 4);
  TokenStream out = quote("unsafe impl<'x> ::m::Pod for #name<#lt> { const A: i8 = -1; } 'y",
                          {{"name", name}, {"lt", lifetime}});
  out.push_back(integer_token(-5));
  out.push_back(TokenTree::literal("'c'"));  // not a kind we send as text
  std::string bytes(encode_wire(out));
  EXPECT_EQ(bytes[0], 'T');
  EXPECT_EQ(bytes.find("Foo"), bytes.find("I") + 9) << "the spanned name travels as its own entry";
  EXPECT_NE(bytes.find("unsafe impl < 'x > :: m :: Pod for"), std::string::npos) << bytes;
  auto back =
      decode_answer(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr);
  ASSERT_TRUE(back.ok());
  // The same tokens come back; a negative literal in a template's text is `-` and the number.
  EXPECT_EQ(to_string(*back),
            "unsafe impl < 'x > :: m :: Pod for Foo < 'a > {const A : i8 = - 1 ;} 'y -5 'c'");
  // Spans survive where they were not the call site.
  std::string spans;
  for (const TokenTree& t : *back)
    if (t.span != kCallSite) spans += to_string(t) + " ";
  EXPECT_EQ(spans, "Foo ' a ");
}

TEST(Wire, TheEnginesOwnPunctsAndIdentifiersJoinFragmentText) {
  TokenStream value{TokenTree::punct('+'), TokenTree::ident("z"), TokenTree::punct('/'),
                    TokenTree::literal("1")};
  TokenStream out = quote("a b #x c d; a b #x c d;", {{"x", value}});
  std::string bytes(encode_wire(out));
  // `/` could open a comment and a literal is checked by the bridge: they travel on their own.
  EXPECT_EQ(bytes.find("a b + z"), 9u) << bytes;
  EXPECT_NE(bytes.find("P\0\0\0\0/"), std::string::npos);
  EXPECT_NE(bytes.find("L\0\0\0\0\1\0\0\0"
                       "1"),
            std::string::npos);
  auto back =
      decode_answer(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(to_string(*back), "a b + z / 1 c d ; a b + z / 1 c d ;");
}

TEST(Wire, MalformedInputIsAnError) {
  std::string bytes(encode_wire(tokens("(a b)")));
  // Every truncation of a valid stream inside an entry is refused, never read past its end.
  for (std::size_t n = 1; n < bytes.size(); ++n) {
    auto r = decode_wire(reinterpret_cast<const unsigned char*>(bytes.data()), n);
    EXPECT_FALSE(r.ok()) << n;
  }
  const std::string bad[] = {"X", std::string("E"), std::string("G\x07", 2),
                             std::string("P\0\0\0\0a\x05", 7)};
  for (const std::string& b : bad)
    EXPECT_FALSE(decode_wire(reinterpret_cast<const unsigned char*>(b.data()), b.size()).ok());
  std::string deep;
  for (int i = 0; i < 1000; ++i) deep += std::string("G\0\0\0\0\0\0\0\0\0\0\0\0\0", 14);
  EXPECT_FALSE(decode_wire(reinterpret_cast<const unsigned char*>(deep.data()), deep.size()).ok());
}

}  // namespace
}  // namespace memcraft
