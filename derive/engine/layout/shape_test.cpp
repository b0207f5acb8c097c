// The shape accessors.
#include "layout/shape.h"

#include <gtest/gtest.h>

#include "testing/item_fixtures.h"

namespace memcraft {
namespace {

using testing::canon;
using testing::ParsedItem;

// Covers each item kind against the accessors, both where they succeed and where they refuse.
TEST(Shape, Accessors) {
  struct Case {
    const char* item;
    FieldsForm form;
    std::size_t count;
  };
  // An empty `{}` or `()` keeps its Named or Tuple form with a count of 0; only `struct S;` is
  // Unit.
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

  // The same enum fails without a variant and succeeds with one: index 1 is `V`, whose single
  // field type reads back as `u8`.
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

  // The expected text joins message and position, so these checks also pin the error to the call
  // site.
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

// The number of fields plays no part: `B()` and `A {}` make the answer true, while `B = 3` is
// still a unit variant. get_enum_discriminant relies on this answer to choose between measuring
// the enum itself and measuring a copy of it.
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

}  // namespace
}  // namespace memcraft
