// The no-padding assertion.
#include "checks/padding.h"

#include <gtest/gtest.h>

#include "driver/crate_path.h"
#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

using testing::canon;
using testing::ParsedItem;

// The text must lex, because the result is dereferenced with no look at an error. The tests use it
// for a crate path such as `rt`, which `is_default_crate_path` does not recognise, so generation
// takes the local branch and makes no call into the runtime.
TokenStream canon_tokens(const char* rust) { return *lex(rust); }

// Holds its own quotes, since it is pasted into expected Rust source as a string literal. The
// wording has to match what `padding_message` builds for `Pod`.
const char kPod[] = "\"derive(Pod) was applied to a type with padding\"";

// These cases leave the bound at its default, `None`, so every expected call carries the message
// before the names.
TEST(NoPadding, OneCallNamesEveryPartAndTheFieldsNames) {
  // The two structs sit on either side of `kPartsPerCall`: sixteen fields still fit one call, one
  // more does not.
  std::string sixteen = "struct S(", seventeen;
  for (int i = 0; i < 16; ++i) sixteen += "u8, ";
  // Copied while `sixteen` is still an open field list; closing it first would leave `u16` outside
  // the parentheses.
  seventeen = sixteen + "u16);";
  sixteen += ");";
  std::string u8s, names;
  // Separators go before every entry but the first, as in `part_names`, so `names` becomes `0,1,`
  // and so on up to `15`.
  for (int i = 0; i < 16; ++i) {
    u8s += i ? ", u8" : "u8";
    names += (i ? "," : "") + std::to_string(i);
  }
  struct Case {
    std::string item;
    // Index into the item's variants, or -1 to pass a null variant, as the structs and the union
    // need.
    int variant;
    std::string want;
  };
  // A `std::string`, because a string literal and a char array cannot be joined with `+`.
  const std::string msg = kPod;
  // For the seventeen fields the chunk loop runs at offsets 0 and 16 and takes 16 parts, then 17 -
  // 16 = 1. That gives `parts_16` followed by `parts_1`, while the names stay one undivided
  // string.
  const Case cases[] = {
      {"#[repr(C)] struct S { a: u8, r#b: u16, c: u32 }", -1,
       "const _: () = ::memcraft::derive::no_padding_3::<S, u8, u16, u32>(" + msg +
           ", \"a,b,c\");"},
      {"struct S(u8, u8);", -1,
       "const _: () = ::memcraft::derive::no_padding_2::<S, u8, u8>(" + msg + ", \"0,1\");"},
      {"union S { a: u8, b: u16 }", -1,
       "const _: () = ::memcraft::derive::no_padding_2::<S, u8, u16>(" + msg + ", \"a,b\");"},
      // No parts: the layouts' form, with nothing to add up.
      {"struct S;", -1,
       "const _: () = ::memcraft::derive::check_parts::<S>(" + msg + ", \"\", &[]);"},
      {"struct S {}", -1,
       "const _: () = ::memcraft::derive::check_parts::<S>(" + msg + ", \"\", &[]);"},
      {sixteen, -1,
       "const _: () = ::memcraft::derive::no_padding_16::<S, " + u8s + ">(" + msg + ", \"" + names +
           "\");"},
      // The seventeenth part sends the layouts in chunks of sixteen, a flat array.
      {seventeen, -1,
       "const _: () = ::memcraft::derive::check_parts::<S>(" + msg + ", \"" + names +
           ",16\", &[&::memcraft::derive::parts_16::<" + u8s +
           ">(), &::memcraft::derive::parts_1::<u16>()]);"},
      // A variant's parts are the tag and its fields; its name comes first in the names. The tag
      // is its integer type, or for `#[repr(C)]` an array of its size, a constant of the item's:
      // never a name a field type beside it could also mean. The fields of a C enum follow at the
      // enum's alignment (`;`).
      {"#[repr(u8)] enum S { A(u8, u8), B }", 0,
       "const _: () = ::memcraft::derive::no_padding_3::<S, ::core::primitive::u8, u8, u8>(" + msg +
           ", \"A:0,1\");"},
      {"#[repr(u8)] enum S { A(u8, u8), r#B }", 1,
       "const _: () = ::memcraft::derive::no_padding_1::<S, ::core::primitive::u8>(" + msg +
           ", \"B:\");"},
      {"#[repr(C, u16)] enum S { A { x: u8 } }", 0,
       "const _: () = ::memcraft::derive::no_padding_2::<S, ::core::primitive::u16, u8>(" + msg +
           ", \"A;x\");"},
      {"#[repr(C)] enum S { A(SDiscriminant) }", 0,
       "const _: () = ::memcraft::derive::no_padding_2::<S, [::core::primitive::u8; "
       "S::__MEMCRAFT_TAG_SIZE], SDiscriminant>(" +
           msg + ", \"A;0\");"},
  };
  for (const Case& c : cases) {
    ParsedItem p(c.item.c_str());
    ASSERT_EQ(p.parse_error, "") << c.item;
    // Points into `p.item`, so `p` has to outlive the call below.
    const Variant* v =
        c.variant < 0 ? nullptr : &p.item.variants[static_cast<std::size_t>(c.variant)];
    auto out = generate_assert_no_padding(p.item, v, "Pod", default_crate_path());
    ASSERT_TRUE(out.ok()) << c.item;
    EXPECT_EQ(canon(to_string(*out)), canon(c.want)) << c.item;
  }
}

// A bound changes the helper's prefix in both forms, but the message is dropped only in the
// single-call form: `check_parts` has no bound in its name and still needs to be told the derive.
TEST(NoPadding, BoundedHelpersSayTheirMessageAndBoundTheChunksToo) {
  std::string seventeen = "struct S(", u8s, names;
  for (int i = 0; i < 16; ++i) {
    seventeen += "u8, ";
    u8s += i ? ", u8" : "u8";
    names += (i ? "," : "") + std::to_string(i);
  }
  seventeen += "u16);";
  // `prefix` is the part that `helpers_for` puts before both `no_padding_` and `parts_`, so one
  // string serves both expectations.
  const struct {
    PartsBound bound;
    const char* prefix;
    const char* trait;
  } bounds[] = {{PartsBound::Pod, "pod_", "Pod"}, {PartsBound::NoUninit, "no_uninit_", "NoUninit"}};
  for (const auto& b : bounds) {
    const std::string prefix = b.prefix;
    ParsedItem two("struct S(u8, u16);");
    auto out =
        generate_assert_no_padding(two.item, nullptr, b.trait, default_crate_path(), b.bound);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(canon(to_string(*out)), canon("const _: () = ::memcraft::derive::" + prefix +
                                            "no_padding_2::<S, u8, u16>(\"0,1\");"));
    // Seventeen parts again, now to show that each chunk's helper carries the bound, the last
    // chunk of one part included.
    ParsedItem many(seventeen.c_str());
    out = generate_assert_no_padding(many.item, nullptr, b.trait, default_crate_path(), b.bound);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(canon(to_string(*out)),
              canon("const _: () = ::memcraft::derive::check_parts::<S>(\"derive(" +
                    std::string(b.trait) + ") was applied to a type with padding\", \"" + names +
                    ",16\", &[&::memcraft::derive::" + prefix + "parts_16::<" + u8s +
                    ">(), &::memcraft::derive::" + prefix + "parts_1::<u16>()]);"));
  }
}

// With a crate path of the user's nothing but `::core` and the trait path is named: a struct's
// gaps are found field by field, a variant is compared with its parts' sum.
TEST(NoPadding, UserCratePathChecksWithTheCoreAlone) {
  const TokenStream crate = canon_tokens("rt");
  ParsedItem s("struct S { a: u8, b: u16 }");
  auto out = generate_assert_no_padding(s.item, nullptr, "Pod", crate, PartsBound::Pod);
  ASSERT_TRUE(out.ok());
  // The bound calls come before the size checks. If `a` lay at offset 0 and `b` at 2, the first
  // assertion would read 2 == 0 + 1 and fail with the message naming `a`. Only the tokens are
  // compared here; the Rust is not compiled.
  EXPECT_EQ(
      canon(to_string(*out)),
      canon("const _: () = { const fn assert_impl<T: rt::Pod>() {} assert_impl::<u8>(); "
            "assert_impl::<u16>(); "
            "::core::assert!(::core::mem::offset_of!(S, b) == ::core::mem::offset_of!(S, a) "
            "+ ::core::mem::size_of::<u8>(), \"derive(Pod) was applied to a type with padding: "
            "after field `a`\"); "
            "::core::assert!(::core::mem::size_of::<S>() == ::core::mem::offset_of!(S, b) + "
            "::core::mem::size_of::<u16>(), \"derive(Pod) was applied to a type with padding: "
            "at the end, after field `b`\"); };"));
  // No bound is passed this time, so `local_bounds` adds nothing and the block starts with the sum
  // function. Compiled, this enum would take 4 bytes against a sum of 1 + 2 = 3, the gap being the
  // byte after the tag.
  ParsedItem e("#[repr(u8)] enum E { A(u16) }");
  out = generate_assert_no_padding(e.item, &e.item.variants[0], "NoUninit", crate);
  ASSERT_TRUE(out.ok());
  const std::string text = canon(to_string(*out));
  // Searches for the name with its `::`, since `__memcraft_sum` belongs in the output.
  EXPECT_EQ(text.find(canon("memcraft::")), std::string::npos) << text;
  EXPECT_EQ(
      text,
      canon("const _: () = { const fn __memcraft_sum(__sizes: &[::core::primitive::usize]) "
            "-> ::core::primitive::usize { if let [__first, __rest @ ..] = __sizes "
            "{ *__first + __memcraft_sum(__rest) } else { 0 } } "
            "::core::assert!(::core::mem::size_of::<E>() == __memcraft_sum(&["
            "::core::mem::size_of::<::core::primitive::u8>(), ::core::mem::size_of::<u16>()]), "
            "\"derive(NoUninit) was applied to a type with padding: in variant `A`\"); };"));
}

TEST(NoPadding, SpansAndErrors) {
  const TokenStream crate = default_crate_path();
  ParsedItem p("#[repr(u8)] enum E { A(u16), r#B(u8) }");
  // The item's name in the tag's size carries its span, so it resolves beside the item.
  ParsedItem c("#[repr(C)] enum E { A(u16) }");
  auto in_c = generate_assert_no_padding(c.item, &c.item.variants[0], "NoUninit", crate);
  ASSERT_TRUE(in_c.ok());
  const TokenTree* tag = nullptr;  // `[::core::primitive::u8; E::__MEMCRAFT_TAG_SIZE]`
  // The angle brackets of the call are punctuation and not groups, so the tag's array type lies at
  // the top level of the stream and needs no recursive search. With so few parts there is no
  // `&[...]` of chunks to be mistaken for it.
  for (const TokenTree& t : *in_c)
    if (t.is_group(Delimiter::Bracket)) tag = &t;
  ASSERT_TRUE(tag) << to_string(*in_c);
  const TokenTree* name = testing::find_ident(tag->stream, "E");
  ASSERT_TRUE(name) << to_string(*in_c);
  // Maps the span back to the item's source, which shows that the generated `E` points at the
  // user's own token.
  EXPECT_EQ(c.token(name->span), "E");

  // One field type ends in `>` and the next begins with `<`, which puts the user's punctuation
  // directly beside the template's comma.
  ParsedItem q("struct S(Vec<u8>, <T as Tr>::A,);");
  auto fused = generate_assert_no_padding(q.item, nullptr, "Pod", crate);
  ASSERT_TRUE(fused.ok());
  EXPECT_EQ(testing::fused_across_origins(*fused), "");

  // An enum without a variant skips the tag and goes straight to `get_fields`, whose error
  // `MC_TRY` hands back unchanged.
  EXPECT_EQ(p.describe(generate_assert_no_padding(p.item, nullptr, "NoUninit", crate).error()),
            "deriving this trait is not supported for enums @ <call site>");
}

TEST(NoPadding, SelfIsTheItemsName) {
  // Outside the impl `Self` means nothing; the item has no generic parameters here.
  ParsedItem p("#[repr(C)] struct S { a: u8, b: PhantomData<Self> }");
  auto out = generate_assert_no_padding(p.item, nullptr, "Pod", default_crate_path());
  ASSERT_TRUE(out.ok());
  EXPECT_NE(canon(to_string(*out)).find(canon("::<S, u8, PhantomData<S>>")), std::string::npos)
      << to_string(*out);
  // Searches the whole output, so a `Self` left anywhere in it fails the test, not just one in the
  // part list.
  EXPECT_EQ(testing::find_ident(*out, "Self"), nullptr);
}

TEST(NoPadding, FieldlessEnumIsItsTag) {
  // `align(4)` makes the enum 4 bytes while its tag is 1, so both assertions would fail if
  // compiled; the test checks only their text.
  ParsedItem p("#[repr(u8, align(4))] enum E { A, B }");
  // The names are a bare `:` because there is neither a variant to put before it nor a field after
  // it.
  EXPECT_EQ(
      canon(to_string(generate_assert_enum_is_its_tag(p.item, "NoUninit", default_crate_path()))),
      canon("const _: () = ::memcraft::derive::no_padding_1::<E, EDiscriminant>(\"derive(NoUninit) "
            "was applied to a type with padding\", \":\");"));
  // With no runtime to locate the gap, the message itself has to say where it is.
  EXPECT_EQ(
      canon(to_string(generate_assert_enum_is_its_tag(p.item, "NoUninit", canon_tokens("rt")))),
      canon("const _: () = ::core::assert!(::core::mem::size_of::<E>() == "
            "::core::mem::size_of::<EDiscriminant>(), \"derive(NoUninit) was applied to a type "
            "with padding: at the end, after the tag\");"));
}

}  // namespace
}  // namespace memcraft
