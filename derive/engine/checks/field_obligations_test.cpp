// The field checks: where each type is checked, and what is left out.
#include "checks/field_obligations.h"

#include <gtest/gtest.h>

#include "driver/crate_path.h"
#include "driver/driver.h"
#include "layout/shape.h"
#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

using testing::canon;
using testing::ParsedItem;

// The tokens of `stream` that carry a source span, in order.
void collect_sourced(TokenSlice stream, const ParsedItem& p, Vec<std::string>& out) {
  for (const TokenTree& t : stream) {
    if (t.is_group()) {
      collect_sourced(t.stream, p, out);
    } else if (t.span != kCallSite) {
      out.push_back(p.token(t.span));
    }
  }
}

std::string checks(const char* item, const char* crate = "::memcraft", bool marker = true) {
  ParsedItem p(item);
  EXPECT_EQ(p.parse_error, "") << item;
  TokenStream crate_path =
      std::string(crate) == "::memcraft" ? default_crate_path() : lex(crate).value();
  TokenStream trait_path = lex(std::string(crate) + "::Pod").value();
  if (marker) add_trait_marker(p.item.generics, trait_path);
  Vec<const TokenSlice*> types = get_field_types(p.item.fields);
  return canon(to_string(
      generate_field_obligations(p.item, types, FieldTrait::Pod, trait_path, crate_path)));
}

TEST(FieldObligations, WhereEachTypeIsChecked) {
  struct Case {
    const char* item;
    const char* want;
  };
  const Case cases[] = {
      // Without generics: one helper call is the constant.
      {"struct S { a: u32, b: [u8; 4], c: u32 }",
       "const _: () = ::memcraft::derive::pod_fields_3::<u32, [u8; 4], u32>();"},
      // A where clause does not hide a type that names no parameter.
      {"struct W where u8: Copy { a: u8, b: Self }",
       "const _: () = ::memcraft::derive::pod_fields_2::<u8, W>();"},
      // A parameter bounded by the trait proves nothing; a type without parameters is checked
      // outside the generics; the rest under them, the inline bounds' `Self` replaced.
      {"struct S<'a, T: Up<Self> = u8, const N: usize = 2> where T: Default "
       "{ a: T, b: u64, c: &'a [T; N], d: [u8; N], e: m!() }",
       "const _: () = { ::memcraft::derive::pod_fields_1::<u64>(); "
       "#[allow(clippy::multiple_bound_locations)] "
       "fn check<'a, T: Up<S<'a, T, N>>, const N: usize>() where T: Default, T: ::memcraft::Pod "
       "{ ::memcraft::derive::pod_fields_3::<&'a [T; N], [u8; N], m!()>(); } };"},
      {"struct S<T> { a: T }", ""},
      {"struct S;", ""},
      {"struct S {}", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(checks(c.item), canon(c.want)) << c.item;

  // Without the driver's bound on the parameters, `T` is checked under the item's generics.
  EXPECT_EQ(checks("struct S<T> { a: T }", "::memcraft", false),
            canon("const _: () = { #[allow(clippy::multiple_bound_locations)] fn check<T>() "
                  "{ ::memcraft::derive::pod_fields_1::<T>(); } };"));
}

TEST(FieldObligations, SixteenTypesACall) {
  std::string item = "struct S(";
  for (int i = 0; i < 17; ++i) item += "u8, ";
  item += ");";
  std::string sixteen;
  for (int i = 0; i < 16; ++i) sixteen += i ? ", u8" : "u8";
  EXPECT_EQ(checks(item.c_str()),
            canon("const _: () = { ::memcraft::derive::pod_fields_16::<" + sixteen +
                  ">(); ::memcraft::derive::pod_fields_1::<u8>(); };"));
}

// A crate path of the user's gets no hidden helper of it: a local function bounded by the trait
// path, its parameter named apart from the path's identifiers.
TEST(FieldObligations, UserCratePathNamesOnlyTheTrait) {
  EXPECT_EQ(checks("struct S { a: u32 }", "T::rt"),
            canon("const _: () = { const fn assert_impl<T_: T::rt::Pod>() {} "
                  "assert_impl::<u32>(); };"));
  EXPECT_EQ(checks("struct S<T> { a: Vec<T>, b: u8 }", "rt"),
            canon("const _: () = { const fn assert_impl<T: rt::Pod>() {} assert_impl::<u8>(); "
                  "#[allow(clippy::multiple_bound_locations)] fn check<T>() where T: rt::Pod "
                  "{ assert_impl::<Vec<T>>(); } };"));
}

TEST(FieldObligations, TypesKeepTheirSpans) {
  ParsedItem p("struct S { a: u8, b: Vec<u16>, c: <T as Tr>::A }");
  TokenStream trait_path = lex("::memcraft::Pod").value();
  TokenStream out = generate_field_obligations(p.item, get_field_types(p.item.fields),
                                               FieldTrait::Pod, trait_path, default_crate_path());
  Vec<std::string> sourced;
  collect_sourced(out, p, sourced);
  EXPECT_EQ(sourced, (Vec<std::string>{"u8", "Vec", "<", "u16", ">", "<#2", "T", "as", "Tr", ">#2",
                                       ":#4", ":#5", "A"}));
  // A type's own `<` and `>` never fuse with the generated `::<` and `>` around it.
  EXPECT_EQ(testing::fused_across_origins(out), "");
}

}  // namespace
}  // namespace memcraft
