// The shape accessors and the field-trait assertion.
#include "layout/shape.h"

#include <gtest/gtest.h>

#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

using testing::canon;
using testing::ParsedItem;

TokenStream pod_path() { return lex("::memcraft::Pod").value(); }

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

TEST(Shape, Accessors) {
  struct Case {
    const char* item;
    FieldsForm form;
    std::size_t count;
  };
  const Case structs[] = {
      {"struct S;", FieldsForm::Unit, 0},
      {"struct S {}", FieldsForm::Named, 0},
      {"struct S();", FieldsForm::Tuple, 0},
      {"struct S(u8, u16);", FieldsForm::Tuple, 2},
      {"union U { a: u8, b: f32 }", FieldsForm::Named, 2},
  };
  for (const Case& c : structs) {
    ParsedItem p(c.item);
    ASSERT_EQ(p.parse_error, "") << c.item;
    auto fields = get_fields(p.item, nullptr);
    ASSERT_TRUE(fields.ok()) << c.item;
    EXPECT_EQ((*fields)->form, c.form) << c.item;
    EXPECT_EQ(get_field_types(**fields).size(), c.count) << c.item;
  }

  ParsedItem e("enum E { A, V { x: u8 } }");
  EXPECT_EQ(e.describe(get_fields(e.item, nullptr).error()),
            "deriving this trait is not supported for enums @ <call site>");
  auto fields = get_fields(e.item, &e.item.variants[1]);
  ASSERT_TRUE(fields.ok());
  ASSERT_EQ((*fields)->fields.size(), 1u);
  EXPECT_EQ(to_string(*get_field_types(**fields)[0]), "u8");
  EXPECT_EQ(e.describe(get_struct_fields(e.item).error()),
            "deriving this trait is only supported for structs @ <call site>");
  ASSERT_TRUE(get_enum_variants(e.item).ok());
  EXPECT_EQ((*get_enum_variants(e.item))->size(), 2u);

  for (const char* item : {"struct S;", "union U { a: u8 }"}) {
    ParsedItem p(item);
    EXPECT_EQ(p.describe(get_enum_variants(p.item).error()),
              "deriving this trait is only supported for enums @ <call site>")
        << item;
  }
  ParsedItem u("union U { a: u8 }");
  EXPECT_EQ(u.describe(get_struct_fields(u.item).error()),
            "deriving this trait is only supported for structs @ <call site>");
}

TEST(Shape, EnumHasFieldsLooksAtTheFormOnly) {
  struct Case {
    const char* item;
    bool want;
  };
  const Case cases[] = {
      {"enum E {}", false},         {"enum E { A, B = 3 }", false}, {"enum E { A, B() }", true},
      {"enum E { A {}, B }", true}, {"enum E { A(u8) }", true},
  };
  for (const Case& c : cases) {
    ParsedItem p(c.item);
    ASSERT_EQ(p.parse_error, "") << c.item;
    EXPECT_EQ(enum_has_fields(p.item.variants), c.want) << c.item;
  }
}

// Checks outside the impl name the item where its field types say `Self`, but only where `Self`
// can only mean the item: a macro's arguments and a block that defines an impl keep theirs.
TEST(Shape, SelfIsReplacedOnlyWhereItMeansTheItem) {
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

TEST(Shape, FieldsAreTrait) {
  struct Case {
    const char* item;
    const char* want;
  };
  const Case cases[] = {
      // Without generics, naming `assert_impl` at each type is the check.
      {"struct S { a: u32, b: [u8; 4], c: u32 }",
       "const _: () = { #[allow(clippy::missing_const_for_fn)] #[doc(hidden)] "
       "fn assert_impl<T: ::memcraft::Pod>() {} let _ = assert_impl::<u32>; "
       "let _ = assert_impl::<[u8; 4]>; let _ = assert_impl::<u32>; };"},
      // The item's generics are re-declared on `check`, without defaults.
      {"struct S<'a, T: Copy = u8, const N: usize = 2> where T: Default { a: &'a [T; N] }",
       "const _: fn() = || { #[allow(clippy::missing_const_for_fn)] "
       "#[allow(clippy::multiple_bound_locations)] #[doc(hidden)] "
       "fn check<'a, T: Copy, const N: usize>() where T: Default "
       "{ fn assert_impl<T: ::memcraft::Pod>() {} assert_impl::<&'a [T; N]>(); } };"},
      {"union U { b: f32, a: <T as Tr>::A }",
       "const _: () = { #[allow(clippy::missing_const_for_fn)] #[doc(hidden)] "
       "fn assert_impl<T: ::memcraft::Pod>() {} let _ = assert_impl::<f32>; "
       "let _ = assert_impl::<<T as Tr>::A>; };"},
      // A where clause without generics keeps the function that carries it.
      {"struct W where u8: Copy { a: u8 }",
       "const _: fn() = || { #[allow(clippy::missing_const_for_fn)] "
       "#[allow(clippy::multiple_bound_locations)] #[doc(hidden)] fn check() where u8: Copy "
       "{ fn assert_impl<T: ::memcraft::Pod>() {} assert_impl::<u8>(); } };"},
      {"struct S;", ""},
      {"struct S {}", ""},
      {"struct S();", ""},
  };
  for (const Case& c : cases) {
    ParsedItem p(c.item);
    ASSERT_EQ(p.parse_error, "") << c.item;
    auto out = generate_fields_are_trait(p.item, nullptr, pod_path());
    ASSERT_TRUE(out.ok()) << c.item;
    EXPECT_EQ(canon(to_string(*out)), canon(c.want)) << c.item;
  }

  ParsedItem e("enum E { A(u8, Vec<u16>), B }");
  EXPECT_EQ(e.describe(generate_fields_are_trait(e.item, nullptr, pod_path()).error()),
            "deriving this trait is not supported for enums @ <call site>");
  EXPECT_EQ(generate_fields_are_trait(e.item, &e.item.variants[1], pod_path())->size(), 0u);

  // The field types keep their source spans (so a missing impl is reported at the field);
  // the template's own tokens are at the call site.
  auto out = generate_fields_are_trait(e.item, &e.item.variants[0], pod_path());
  ASSERT_TRUE(out.ok());
  Vec<std::string> sourced;
  collect_sourced(*out, e, sourced);
  EXPECT_EQ(sourced, (Vec<std::string>{"u8", "Vec", "<", "u16", ">"}));

  // A type's own `<` and `>` never fuse with the generated `::<` and `>` around it.
  ParsedItem q("struct S { a: Vec<u8>, b: <T as Tr>::A, c: Option<Box<u8>>, }");
  auto fused = generate_fields_are_trait(q.item, nullptr, pod_path());
  ASSERT_TRUE(fused.ok());
  EXPECT_EQ(testing::fused_across_origins(*fused), "");
}

}  // namespace
}  // namespace memcraft
