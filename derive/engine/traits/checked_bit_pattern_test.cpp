// `#[derive(CheckedBitPattern)]`: structs, fieldless enums and enums with fields.
#include <gtest/gtest.h>

#include "testing/item_fixtures.h"
#include "traits/checked_bit_pattern.h"

namespace memcraft {
namespace {

using testing::canon;
using testing::ParsedItem;

// The string's leading space belongs to the doc text, so it must stay for the comparison to hold.
// The attribute sits on the bits type of a struct or of an enum with fields. The per-variant
// structs and the variants union carry `allow(missing_docs)` instead, and a fieldless enum
// generates no type to document.
const char kDoc[] = "#[doc = \" `memcraft`-generated type for internal purposes only.\"]";

// Generated text compared token by token (spacing normalised on both sides).
std::string expand_text(const char* item) {
  testing::Expansion e = testing::expand(derive_maybe_pod, item);
  // A failed derive turns into readable text, so a comparison that expected code fails with the
  // derive's own message in the output. The error's position is dropped here, which is why the
  // tests that check positions call `testing::expand` or the derive directly.
  if (e.is_error) return "<error: " + e.message + ">";
  return canon(e.text);
}

bool contains(const std::string& text, const std::string& fragment) {
  // Just the fragment is normalised here, so `text` must already have come through `canon`, as the
  // result of `expand_text` has. The match is a plain substring search: `struct EBits` is also
  // found inside `pub struct EBits`, so a fragment that must rule out a visibility has to include
  // the token before it.
  return text.find(canon(fragment)) != std::string::npos;
}

// One match arm of an enum with fields; `bits` is where the variants' bits live.
std::string arm(const char* lit, const char* variant, const char* bits) {
  // The enum's name and the crate path are fixed in this text, so it suits items named `E` under
  // the default path; the custom path case spells its arm out by hand. `bits` is `bits` when the
  // bits type is itself the union (`repr(Int)`) and `bits.payload` when the union sits behind a
  // separate tag (`repr(C)`). Both read a union field, hence the `unsafe` block.
  return std::string(lit) + " => <EVariant" + variant +
         " as ::memcraft::CheckedBitPattern>::is_valid_bit_pattern(unsafe { &" + bits + "." +
         variant + " }),";
}

// The derive list of a struct's bits type.
const char kBitsDerive[] = "#[derive(::core::clone::Clone, ::core::marker::Copy)]";

// `fields` are the `(label, &value),` entries.
std::string debug_impl(const std::string& name, const std::string& fields,
                       bool non_exhaustive = false) {
  // The two marker impls come before the `Debug` constant because the generators emit `bits_impls`
  // and then `bits_debug_impl`, and full-text comparisons depend on that order. `non_exhaustive`
  // is true for the unions, which cannot show their variants' data: nothing at this level says
  // which variant is live.
  return "unsafe impl ::memcraft::Zeroable for " + name +
         " {} unsafe impl ::memcraft::AnyBitPattern for " + name +
         " {} "
         "#[allow(unexpected_cfgs)] const _: () = { #[cfg(not(target_arch = \"spirv\"))] "
         "impl ::core::fmt::Debug for " +
         name +
         " { fn fmt(&self, f: &mut ::core::fmt::Formatter<'_>) "
         "-> ::core::fmt::Result { ::memcraft::derive::debug_fields(f, ::core::stringify!(" +
         name + "), &[" + fields + "], " + (non_exhaustive ? "true" : "false") + ") } } };";
}

std::string debug_field(const std::string& name) {
  // The braces in `&{ self.x }` copy the field into a temporary and borrow that. A direct
  // `&self.x` would not compile for a packed bits type, where the field may be unaligned.
  return "(::core::stringify!(" + name + "), &{ self." + name + " }),";
}

// These two comparisons cover the whole output, so they also pin the order of its parts: bits
// type, marker impls, `Debug`, then the trait impl. The cases in `StructVariations` check
// fragments and rely on this test for the rest.
TEST(CheckedBitPattern, StructOutput) {
  // Validation goes field by field and leaves at the first failure. With bits `a = 7, b = 2`, the
  // `u8` test passes, since any byte is a `u8`, and the `bool` test returns false, since 2 is
  // neither 0 nor 1. The `&{ bits.a }` form copies the field for the same packed layout reason as
  // in the `Debug` impl.
  EXPECT_EQ(expand_text("#[repr(C)] struct P { a: u8, b: bool }"),
            canon(std::string(kDoc) + "#[repr(C)]" + kBitsDerive +
                  "#[allow(missing_docs)] "
                  "pub struct PBits { a: ::memcraft::derive::FieldBits<u8>, "
                  "b: ::memcraft::derive::FieldBits<bool>, }" +
                  debug_impl("PBits", debug_field("a") + debug_field("b")) +
                  "unsafe impl ::memcraft::CheckedBitPattern for P { type Bits = PBits; "
                  "#[inline] #[allow(clippy::double_comparisons, unused)] "
                  "fn is_valid_bit_pattern(bits: &PBits) -> ::core::primitive::bool { "
                  "if !::memcraft::derive::is_valid_field::<u8>(&{ bits.a }) { return false; } "
                  "if !::memcraft::derive::is_valid_field::<bool>(&{ bits.b }) { return false; } "
                  "true } }"));

  // No fields: an empty named bits struct, always valid.
  for (const char* unit :
       {"#[repr(C)] struct U;", "#[repr(C)] struct U {}", "#[repr(C)] struct U();"}) {
    // The three spellings must give identical text, so a unit or tuple struct also gets a bits
    // type with braces. The body is a bare `true` that never reads `bits`, a case where the
    // `unused` in the `allow` list matters.
    EXPECT_EQ(expand_text(unit),
              canon(std::string(kDoc) + "#[repr(C)]" + kBitsDerive +
                    "#[allow(missing_docs)] "
                    "pub struct UBits { }" +
                    debug_impl("UBits", "") +
                    "unsafe impl ::memcraft::CheckedBitPattern for U { type Bits = UBits; "
                    "#[inline] #[allow(clippy::double_comparisons, unused)] "
                    "fn is_valid_bit_pattern(bits: &UBits) -> ::core::primitive::bool { true } }"))
        << unit;
  }
}

TEST(CheckedBitPattern, StructVariations) {
  struct Case {
    const char* item;
    // Each fragment is looked up on its own, so their order in this list says nothing about their
    // order in the output. Where order matters, as for the two checks of the tuple struct, both
    // pieces are joined in one fragment.
    Vec<std::string> fragments;
  };
  // Under the default path a field's type and check go through the `derive::FieldBits` and
  // `derive::is_valid_field` helpers. The last case shows that a custom crate path gets the full
  // `<u8 as my::m::CheckedBitPattern>` form in both places, so a change to one form needs the same
  // change in the other.
  const Case cases[] = {
      // Tuple fields are named by position, in the bits type, the check and the Debug output.
      {"#[repr(C)] struct T(u32, char);",
       {"pub struct TBits { field0: ::memcraft::derive::FieldBits<u32>, "
        "field1: ::memcraft::derive::FieldBits<char>, }",
        debug_field("field0") + debug_field("field1"),
        "is_valid_field::<u32>(&{ bits.field0 }) { return false; } "
        "if !::memcraft::derive::is_valid_field::<char>(&{ bits.field1 }) { return false; } true"}},
      // The bits type takes the item's whole representation, printed canonically.
      {"#[repr(packed, C)] struct K { a: u8, b: u32 }",
       {std::string("#[repr(C, packed(1))]") + kBitsDerive}},
      {"#[repr(C)] #[repr(align(8))] struct K { a: u8 }",
       {std::string("#[repr(C, align(8))]") + kBitsDerive}},
      {"#[repr(transparent)] struct W(u32);",
       {std::string("#[repr(transparent)]") + kBitsDerive +
        "#[allow(missing_docs)] "
        "pub struct WBits { field0: ::memcraft::derive::FieldBits<u32>, }"}},
      // Always `pub`, whatever the item's visibility; field visibilities are dropped.
      {"#[repr(C)] pub(crate) struct V { pub x: u8 }",
       {"pub struct VBits { x: ::memcraft::derive::FieldBits<u8>, }"}},
      // A custom crate path in every position.
      {"#[memcraft(crate = \"my::m\")] #[repr(C)] struct C { a: u8 }",
       {"const _: () = { const fn assert_impl<T: my::m::CheckedBitPattern>() {} "
        "assert_impl::<u8>(); };",
        "unsafe impl my::m::AnyBitPattern for CBits {}",
        "a: <u8 as my::m::CheckedBitPattern>::Bits,", "unsafe impl my::m::CheckedBitPattern for C",
        "type Bits = CBits;",
        "<u8 as my::m::CheckedBitPattern>::is_valid_bit_pattern(&{ bits.a })"}},
  };
  for (const Case& c : cases) {
    std::string text = expand_text(c.item);
    for (const std::string& f : c.fragments)
      EXPECT_TRUE(contains(text, f)) << c.item << "\n  lacks " << f << "\n  in " << text;
  }
}

// The bits type here is the tag integer itself, and the test takes one of four shapes: `false` for
// no variants, a range for values without gaps, `matches!` for a few scattered ones, and a binary
// search for many.
TEST(CheckedBitPattern, FieldlessEnums) {
  struct Case {
    const char* item;
    const char* bits;
    const char* test;
  };
  // A range is right only if the values fill it: 2, 1, 0 fill 0 to 2, while 5 and 1 leave 2 to 4
  // out and must be listed. Each of the two long cases has 17 values, one past the limit for
  // `matches!`. Their slices must be in ascending signed order, -300 before -3, or the search
  // would miss valid values. In the 128-bit cases with scattered values, the distance between the
  // ends, such as from -2^127 to 2^127 - 1, no longer fits in `i128`, so it cannot be found by
  // plain signed subtraction.
  const Case cases[] = {
      {"#[repr(u8)] enum E { A, B, C }", "::core::primitive::u8", "*bits >= 0 && *bits <= 2"},
      {"#[repr(u8)] enum E { A = 1, B = 4 }", "::core::primitive::u8",
       "::core::matches!(*bits, 1 | 4)"},
      {"#[repr(i8)] enum E { A = -1, B, C }", "::core::primitive::i8", "*bits >= -1 && *bits <= 1"},
      // Declaration order, not numeric order; a shuffled run is still a run.
      {"#[repr(u16)] enum E { A = 5, B = 1 }", "::core::primitive::u16",
       "::core::matches!(*bits, 5 | 1)"},
      {"#[repr(u16)] enum E { A = 2, B = 1, C = 0 }", "::core::primitive::u16",
       "*bits >= 0 && *bits <= 2"},
      {"#[repr(u32)] enum E { A = 7 }", "::core::primitive::u32", "*bits >= 7 && *bits <= 7"},
      {"#[repr(u8)] enum E {}", "::core::primitive::u8", "false"},
      // Past sixteen scattered values, a sorted slice searched by its own binary search.
      {"#[repr(u8)] enum E { A = 40, B = 2, C = 4, D = 6, F = 8, G = 10, H = 12, I = 14, J = 16, K "
       "= 18, "
       "L = 20, M = 22, N = 24, O = 26, P = 28, Q = 30, R = 32 }",
       "::core::primitive::u8",
       "::core::result::Result::is_ok(&<[_]>::binary_search(&[2, 4, 6, 8, 10, 12, 14, 16, 18, "
       "20, 22, 24, 26, 28, 30, 32, 40], bits))"},
      {"#[repr(i16)] enum E { A = 5, B = -3, C = 7, D = 9, F = 11, G = 13, H = 15, I = 17, J = 19, "
       "K = 21, "
       "L = 23, M = 25, N = 27, O = 29, P = 31, Q = 33, R = -300 }",
       "::core::primitive::i16",
       "::core::result::Result::is_ok(&<[_]>::binary_search(&[-300, -3, 5, 7, 9, 11, 13, 15, 17, "
       "19, 21, 23, 25, 27, 29, 31, 33], bits))"},
      // Negative values of a C enum: its tag is the signed integer of its size.
      {"#[repr(C)] enum E { A = -1, B, C = -5 }",
       "<[::core::primitive::u8; ::core::mem::size_of::<E>()] as "
       "::memcraft::derive::EnumTagIntegerBytes>::Signed",
       "::core::matches!(*bits, -1 | 0 | -5)"},
      {"#[repr(C)] enum E { A, B }",
       "<[::core::primitive::u8; ::core::mem::size_of::<E>()] as "
       "::memcraft::derive::EnumTagIntegerBytes>::Integer",
       "*bits >= 0 && *bits <= 1"},
      // The wrapping implicit discriminant puts the values at both ends of i128: no run.
      {"#[repr(i128)] enum E { A = 170141183460469231731687303715884105727, B }",
       "::core::primitive::i128",
       "::core::matches!(*bits, 170141183460469231731687303715884105727 | "
       "-170141183460469231731687303715884105728)"},
      {"#[repr(i128)] enum E { A = 170141183460469231731687303715884105726, B }",
       "::core::primitive::i128",
       "*bits >= 170141183460469231731687303715884105726 && *bits <= "
       "170141183460469231731687303715884105727"},
      {"#[repr(u128)] enum E { A = -170141183460469231731687303715884105727, B = "
       "170141183460469231731687303715884105727 }",
       "::core::primitive::u128",
       "::core::matches!(*bits, -170141183460469231731687303715884105727 | "
       "170141183460469231731687303715884105727)"},
  };
  for (const Case& c : cases) {
    // The comparison is against the whole output, so it also proves that no helper type, doc
    // attribute or `Debug` impl is generated for these enums. The parameter is written as the
    // trait's `Bits` rather than as the integer, which keeps the signature the same for a fixed
    // tag and for one looked up by size.
    EXPECT_EQ(
        expand_text(c.item),
        canon(std::string("unsafe impl ::memcraft::CheckedBitPattern for E { type Bits = ") +
              c.bits +
              "; #[inline] #[allow(clippy::double_comparisons)] "
              "fn is_valid_bit_pattern(bits: &<Self as ::memcraft::CheckedBitPattern>::Bits) -> "
              "::core::primitive::bool { " +
              c.test + " } }"))
        << c.item;
  }
}

TEST(CheckedBitPattern, FieldlessEnumsAlignedBeyondTheTagAreComparedWithIt) {
  // The compiler compares the enum's size with that of the same variants without alignment.
  struct Case {
    const char* item;
    // This copy keeps the variants, their discriminants and the tag's representation but drops the
    // alignment, so its size is the size of the bare tag.
    const char* tag_enum;
  };
  // With `repr(u8, align(4))` the enum takes 4 bytes and its tag 1, which leaves 3 bytes of
  // padding that a tag-sized bits type would not cover. The derive still succeeds as text; the
  // comparison happens when the generated constant is compiled.
  const Case cases[] = {
      {"#[repr(u8, align(4))] enum E { A, B }",
       "#[repr(u8)] #[allow(dead_code)] enum EDiscriminant { A, B, }"},
      {"#[repr(C, align(8))] enum E { A = -1 }",
       "#[repr(C)] #[allow(dead_code)] enum EDiscriminant { A = -1, }"},
      {"#[repr(u16)] #[repr(align(4))] enum E { A }",
       "#[repr(u16)] #[allow(dead_code)] enum EDiscriminant { A, }"},
  };
  for (const Case& c : cases) {
    std::string text = expand_text(c.item);
    // The outer `const _` block gives `EDiscriminant` a scope of its own, so the name cannot clash
    // with an item next to the user's enum.
    std::string want =
        std::string("const _: () = { ") + c.tag_enum +
        "const _: () = ::memcraft::derive::no_padding_1::<E, "
        "EDiscriminant>(\"derive(CheckedBitPattern) was applied to a type with padding\", \":\");" +
        " };";
    EXPECT_TRUE(contains(text, want)) << c.item << "\n  lacks " << want << "\n  in " << text;
  }
  // Without an alignment modifier the enum is exactly its tag, so no constant is expected at all.
  EXPECT_FALSE(contains(expand_text("#[repr(u8)] enum E { A, B }"), "const _"));
}

TEST(CheckedBitPattern, IntegerLayout) {
  // In the `repr(Int)` layout each variant struct repeats the tag as its first field, even for the
  // fieldless `C`. Under `repr(C)` that puts the tag at offset 0 of each union member, where
  // `__tag` also reads it. A variant without fields keeps the comma after the tag, because the
  // template writes it before the list of fields.
  auto variant_struct = [](const char* name, const char* fields) {
    return std::string(
               "#[derive(::core::clone::Clone, ::core::marker::Copy, "
               "::memcraft::CheckedBitPattern)] "
               "#[repr(C)] #[allow(missing_docs)] struct ") +
           name + fields + ";";
  };
  // For a tag of 1 the second arm runs the check derived for `EVariantB`, which tests the tag
  // again as a plain `u8`, passes it, and then tests the `bool`. A tag of 3 matches no
  // discriminant and falls to `_ => false`, so no variant's data is looked at before the tag is
  // known to be valid.
  EXPECT_EQ(expand_text("#[repr(u8)] enum E { A(u32), B { x: bool }, C }"),
            canon(std::string(kDoc) +
                  "#[derive(::core::clone::Clone, ::core::marker::Copy)] #[repr(C)] "
                  "#[allow(non_snake_case)] union EBits { __tag: ::core::primitive::u8, A: "
                  "EVariantABits, B: EVariantBBits, "
                  "C: EVariantCBits, }" +
                  debug_impl("EBits", "(\"tag\", unsafe { &self.__tag }),", true) +
                  variant_struct("EVariantA", "(::core::primitive::u8, u32)") +
                  variant_struct("EVariantB", "(::core::primitive::u8, bool)") +
                  variant_struct("EVariantC", "(::core::primitive::u8,)") +
                  "unsafe impl ::memcraft::CheckedBitPattern for E { type Bits = EBits; "
                  "#[inline] #[allow(clippy::double_comparisons)] "
                  "fn is_valid_bit_pattern(bits: &EBits) -> ::core::primitive::bool { "
                  "match unsafe { bits.__tag } { " +
                  arm("0", "A", "bits") + arm("1", "B", "bits") + arm("2", "C", "bits") +
                  " _ => false, } } }"));
}

TEST(CheckedBitPattern, CLayout) {
  // This differs from the `repr(Int)` variant structs in what follows it: the structs here hold
  // the fields alone, because the tag has its own place in `EBits`.
  const std::string derive_cbp =
      "#[derive(::core::clone::Clone, ::core::marker::Copy, ::memcraft::CheckedBitPattern)] "
      "#[repr(C)] "
      "#[allow(missing_docs)] ";
  // The size of a `repr(C)` enum's tag depends on the target, so the type is picked by the
  // compiler from the size of `EDiscriminant`, a fieldless enum with the same variants. That enum
  // stands at the top level, not in a `const` block, because the `tag` field's type names it. `B`
  // has no fields but still gets `EVariantB()`, so that the union and the match treat the variants
  // alike.
  EXPECT_EQ(
      expand_text("#[repr(C)] enum E { A(u32), B }"),
      canon("#[repr(C)] #[allow(dead_code)] enum EDiscriminant { A, B, }" + std::string(kDoc) +
            "#[derive(::core::clone::Clone, ::core::marker::Copy)] "
            "#[repr(C)] "
            "struct EBits { tag: <[::core::primitive::u8; ::core::mem::size_of::<EDiscriminant>()] "
            "as "
            "::memcraft::derive::EnumTagIntegerBytes>::Integer, payload: EVariants, }" +
            debug_impl("EBits", "(\"tag\", &self.tag), (\"payload\", &self.payload),") +
            "#[derive(::core::clone::Clone, ::core::marker::Copy)] "
            "#[repr(C)] "
            "#[allow(non_snake_case)] #[allow(missing_docs)] union EVariants { A: EVariantABits, "
            "B: EVariantBBits, }" +
            debug_impl("EVariants", "", true) + derive_cbp + "struct EVariantA(u32);" + derive_cbp +
            "struct EVariantB();" +
            "unsafe impl ::memcraft::CheckedBitPattern for E { type Bits = EBits; "
            "#[inline] #[allow(clippy::double_comparisons)] "
            "fn is_valid_bit_pattern(bits: &EBits) -> ::core::primitive::bool { "
            "match bits.tag { " +
            arm("0", "A", "bits.payload") + arm("1", "B", "bits.payload") + " _ => false, } } }"));
}

TEST(CheckedBitPattern, TransparentLayout) {
  // `EBits` is not the final bits type here: it derives the trait itself, and the enum borrows the
  // `Bits` that this produces. There is one variant and no stored tag, so validity rests on the
  // fields alone and no match is generated. `EBits` also gets no `AnyBitPattern` impl, as it holds
  // the real field types and some, such as `bool`, have invalid patterns.
  EXPECT_EQ(
      expand_text("#[repr(transparent)] enum E { A(u32) }"),
      canon(std::string(kDoc) +
            "#[derive(::core::clone::Clone, ::core::marker::Copy, ::memcraft::CheckedBitPattern)] "
            "#[repr(C)] struct EBits(u32);"
            "unsafe impl ::memcraft::CheckedBitPattern for E { "
            "type Bits = <EBits as ::memcraft::CheckedBitPattern>::Bits; "
            "#[inline] #[allow(clippy::double_comparisons)] "
            "fn is_valid_bit_pattern(bits: &<Self as ::memcraft::CheckedBitPattern>::Bits) -> "
            "::core::primitive::bool { <EBits as "
            "::memcraft::CheckedBitPattern>::is_valid_bit_pattern(bits) } }"));
}

TEST(CheckedBitPattern, EnumWithFieldsVariations) {
  struct Case {
    const char* item;
    Vec<std::string> has;
    // An absence alone would also hold for the text of a failed derive, so each case with an entry
    // here has at least one in `has` to prove that the derive succeeded.
    Vec<std::string> lacks;
  };
  // An implicit discriminant is one more than the variant before it, so `A = 5, B` gives arms 5
  // and 6, and `A = -1, B` gives -1 and 0. `repr(C, u16)` names the tag's type, so no
  // `EDiscriminant` is needed to measure it. In the `__tag` case both `__tag` and `__tag_` are
  // taken, the second by the raw `r#__tag_`, so the tag becomes `__tag__`.
  const Case cases[] = {
      {"#[repr(C, u16)] enum E { A(u8) = 5, B(u8) }",
       {"#[repr(C)] struct EBits { tag: ::core::primitive::u16, payload: EVariants, }",
        arm("5", "A", "bits.payload") + arm("6", "B", "bits.payload")},
       {"EDiscriminant"}},
      {"#[repr(i8)] enum E { A(u8) = -1, B(u8) }",
       {"union EBits { __tag: ::core::primitive::i8, A: EVariantABits, B: EVariantBBits, }",
        arm("-1", "A", "bits") + arm("0", "B", "bits"),
        "struct EVariantA(::core::primitive::i8, u8);"},
       {}},
      // Modifiers go on the top-level type only.
      {"#[repr(u8, align(4))] enum E { A(u16) }",
       {"#[repr(C, align(4))] #[allow(non_snake_case)] union EBits",
        "#[repr(C)] #[allow(missing_docs)] struct EVariantA(::core::primitive::u8, u16);"},
       {}},
      {"#[repr(C, u16, align(8))] enum E { A(u16) }",
       {"#[repr(C, align(8))] struct EBits",
        "#[repr(C)] #[allow(non_snake_case)] #[allow(missing_docs)] union EVariants"},
       {}},
      // Every generated type takes the visibility; no field does.
      {"#[repr(u8)] pub(crate) enum E { A(pub u8), B { pub x: u16, y: u32 } }",
       {"pub(crate) union EBits { __tag: ::core::primitive::u8, A: EVariantABits, B: "
        "EVariantBBits, }",
        "pub(crate) struct EVariantA(::core::primitive::u8, u8);",
        "pub(crate) struct EVariantB(::core::primitive::u8, u16, u32);"},
       {"pub x"}},
      {"#[repr(C)] pub enum E { A(u8) }",
       {"pub struct EBits", "pub union EVariants", "pub struct EVariantA(u8);"},
       {}},
      // Written but empty field lists count as fields.
      {"#[repr(u8)] enum E { A(), B {} }",
       {"struct EVariantA(::core::primitive::u8,);", "struct EVariantB(::core::primitive::u8,);"},
       {}},
      {"#[repr(C)] enum E { A {}, B }",
       {"enum EDiscriminant { A, B, }", "struct EVariantA();", "struct EVariantB();"},
       {}},
      // The transparent layout never evaluates the discriminant.
      {"#[repr(transparent)] enum E { A { x: u32 } = FOO }",
       {"#[repr(C)] struct EBits(u32);"},
       {"FOO"}},
      {"#[memcraft(crate = \"m\")] #[repr(u8)] enum E { A(u8) }",
       {"unsafe impl m::AnyBitPattern for EBits {}",
        "#[derive(::core::clone::Clone, ::core::marker::Copy, m::CheckedBitPattern)]",
        "<EVariantA as m::CheckedBitPattern>::is_valid_bit_pattern(unsafe { &bits.A })"},
       {"::memcraft"}},
      // The tag field is named after no variant.
      {"#[repr(u8)] enum E { __tag(u8), r#__tag_ { x: u8 }, B }",
       {"__tag__: ::core::primitive::u8, __tag: EVariant__tagBits, r#__tag_: EVariant__tag_Bits,",
        "match unsafe { bits.__tag__ }", "unsafe { &self.__tag__ }"},
       {}},
      // `Self` in a variant's field means the enum, in the variant struct too.
      {"#[repr(C)] enum E { A(PhantomData<Self>, [Self; 0]) }",
       {"struct EVariantA(PhantomData<E>, [E; 0]);"},
       {"Self>"}},
      // Negative discriminants of a C enum: the signed tag.
      {"#[repr(C)] enum E { A(u8) = -1, B }",
       {"tag: <[::core::primitive::u8; ::core::mem::size_of::<EDiscriminant>()] as "
        "::memcraft::derive::EnumTagIntegerBytes>::Signed,",
        arm("-1", "A", "bits.payload") + arm("0", "B", "bits.payload")},
       {}},
      // Only `cfg` decides which variants exist; other attributes stay on the user's variants.
      {"#[repr(C)] enum E { #[default] #[doc = \"a\"] A(u8), #[cfg(all())] #[other::helper] B }",
       {"enum EDiscriminant { A, #[cfg(all())] B, }"},
       {"default", "#[doc = \"a\"]", "helper"}},
  };
  for (const Case& c : cases) {
    std::string text = expand_text(c.item);
    for (const std::string& f : c.has)
      EXPECT_TRUE(contains(text, f)) << c.item << "\n  lacks " << f << "\n  in " << text;
    for (const std::string& f : c.lacks)
      EXPECT_FALSE(contains(text, f)) << c.item << "\n  has " << f;
  }
}

// Each expected text is the message followed by `@` and the source token it points at, or `<call
// site>` when it points at the derive as a whole.
TEST(CheckedBitPattern, Errors) {
  // A struct needs `C` or `transparent` because Rust may otherwise reorder its fields; `packed` or
  // `align` alone does not fix the order. An integer type is refused even next to `C`.
  const std::string strct =
      "CheckedBitPattern derive requires the struct to be #[repr(C)] or #[repr(transparent)] @ "
      "<call site>";
  // Which of this message and the next an enum gets depends on its variants: one field list is
  // enough for this one, even an empty `B()`.
  const std::string explicit_repr =
      "CheckedBitPattern requires an explicit repr annotation because `repr(Rust)` doesn't have a "
      "specified type layout @ <call site>";
  // `repr(C, u8)` is refused for a fieldless enum although the same representation is accepted
  // once a variant has fields.
  const std::string fieldless =
      "CheckedBitPattern requires the enum to be #[repr(C)] or #[repr(Int)] @ <call site>";
  const std::string unions =
      "CheckedBitPattern can only be derived on enums and structs @ <call site>";
  const std::string generic =
      "CheckedBitPattern cannot be derived for structs containing generic parameters @ <call site>";
  // A discriminant must be an integer literal, with or without a minus sign. The derive evaluates
  // no expressions, so `1 + 1`, `(2)` and a constant's name all end here.
  const std::string not_int = "Not an integer expression @ <call site>";
  struct Case {
    const char* item;
    std::string want;
  };
  // A generic union reports the union error, since the item's kind is checked before its generics.
  // The 128-bit literal is 2^127, one more than the largest `i128`: that is the limit even for
  // `repr(u128)`. `C` and `u8` conflict when they come from two `repr` attributes, while one
  // `repr(C, u8)` is a representation of its own. The macro error points at the `!` of `field!()`,
  // not at the variant.
  const Case cases[] = {
      {"struct S { a: u8 }", strct},
      {"#[repr(packed)] struct S { a: u8 }", strct},
      {"#[repr(align(8))] struct S { a: u8 }", strct},
      {"#[repr(u8)] struct S { a: u8 }", strct},
      {"#[repr(C, u8)] struct S { a: u8 }", strct},
      {"enum E { A(u8) }", explicit_repr},
      {"#[repr(align(2))] enum E { A, B() }", explicit_repr},
      {"enum E { A, B }", fieldless},
      {"#[repr(C, u8)] enum E { A }", fieldless},
      {"#[repr(transparent)] enum E { A }", fieldless},
      {"#[repr(C)] union U { a: u8 }", unions},
      {"#[repr(C)] union U<T: Copy> { a: T }", unions},
      {"#[repr(C)] struct G<'a> { r: &'a u8 }", generic},
      {"#[repr(C)] struct N<const M: usize> { a: [u8; M] }", generic},
      {"#[repr(u8)] enum E<T> { A(T) }", generic},
      // The representation is checked before the generics, the generics before the discriminants.
      {"enum E<T> { A(T) }", explicit_repr},
      {"#[repr(u8)] enum E<T> { A = FOO }", generic},
      {"#[repr(transparent)] enum E { A(u32), B(u32) }",
       "enums with more than one variant cannot be transparent @ <call site>"},
      // Any variant's bad discriminant stops the derive, fields or not.
      {"#[repr(u8)] enum E { A, B = FOO }", not_int},
      {"#[repr(u8)] enum E { A(u8), B(u8) = 1 + 1 }", not_int},
      {"#[repr(C)] enum E { A(u8), B = (2) }", not_int},
      {"#[repr(C, u8)] enum E { A(u8), B = 'b' }", not_int},
      {"#[repr(u128)] enum E { A(u8) = 170141183460469231731687303715884105728 }",
       "number too large to fit in target type @ 170141183460469231731687303715884105728"},
      {"#[repr(C)] #[repr(u8)] enum E { A }", "conflicting representation hints @ <call site>"},
      // A variant's field type is re-declared in a struct of its own, where a `Self` that a
      // macro writes would mean that struct.
      {"#[repr(u8)] enum E { A(u8), B(u16, [field!(); 2]) }",
       "CheckedBitPattern copies the field types of an enum's variants into structs of its own, "
       "where a `Self` that a macro writes would mean that struct: write the type instead of the "
       "macro @ !"},
      {"#[repr(C, C)] struct S;", "unexpected end of input, duplicate representation hint @ )"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(testing::describe(testing::expand(derive_maybe_pod, c.item)), c.want) << c.item;
  }
}

// The source token the first generated token with text `text` points at.
std::string span_of(const ParsedItem& p, TokenSlice out, const std::string& text) {
  // The stack holds the groups still to be searched. A level is read to its end before any group
  // inside it, and the last group pushed is read first, so the "first" token is the outermost one
  // and not always the earliest in the text. A name generated with different spans in several
  // places needs care for that reason.
  Vec<TokenSlice> stack{out};
  while (!stack.empty()) {
    TokenSlice s = stack.back();
    stack.pop_back();
    for (const TokenTree& t : s) {
      // Groups are entered but never compared, and punctuation is skipped, so just identifiers and
      // literals can be looked up.
      if (t.is_group())
        stack.push_back(t.stream);
      else if ((t.is_ident() || t.is_literal()) && t.text == text)
        return p.token(t.span);
    }
  }
  // This text is no source token, so a name that was never generated fails the comparison instead
  // of matching by chance.
  return "<not generated>";
}

TEST(CheckedBitPattern, GeneratedNamesAndLiteralsCarryTheirSpans) {
  struct Case {
    const char* item;
    // Each pair is the generated token's text, then the source token its span must lead to.
    Vec<std::pair<std::string, std::string>> spans;
  };
  // `#` is the item's first token, where its `repr` attribute starts, and `##2` is the second `#`,
  // which opens the doc attribute of `B`: a variant's span begins at its attributes, not at its
  // name. Looking up `-1` as a whole works only because sign and digits form one literal token.
  // The names `EVariantA` and `EVariantABits` differ in span, since the second is made for the
  // union's field at the item's level.
  const Case cases[] = {
      // A struct's bits type and positional field names: at the item's name.
      {"#[repr(C)] struct T(u8);", {{"TBits", "T"}, {"field0", "T"}}},
      // Fieldless enum literals: at the whole item (its first token).
      {"#[repr(u8)] enum E { A = 3, B = 9 }", {{"3", "#"}, {"9", "#"}}},
      {"#[repr(u8)] enum E { A, B }", {{"0", "#"}, {"1", "#"}}},
      // A negative value is one literal token.
      {"#[repr(i8)] enum E { A = -1, B = 5 }", {{"-1", "#"}}},
      {"#[repr(i8)] enum E { A(u8) = -2 }", {{"-2", "A"}}},
      // Enum-level names at the whole item, per-variant struct names and literals at the variant.
      {"#[repr(u8)] enum E { A(u8), #[doc = \"b\"] B(u16) = 4 }",
       {{"EBits", "#"},
        {"EVariantABits", "#"},
        {"EVariantBBits", "#"},
        {"EVariantA", "A"},
        {"EVariantB", "##2"},
        {"0", "A"},
        {"4", "##2"}}},
      {"#[repr(C)] enum E { A(u8) }", {{"EBits", "#"}, {"EVariants", "#"}, {"EVariantA", "A"}}},
      {"#[repr(transparent)] enum E { A(u8) }", {{"EBits", "#"}}},
  };
  for (const Case& c : cases) {
    // The item is parsed here and the derive called on its tokens, because the spans can be
    // resolved only against the source they came from, and `expand_text` keeps nothing but text.
    ParsedItem p(c.item);
    TokenStream out = derive_maybe_pod(p.src.tokens);
    for (const auto& [text, want] : c.spans)
      EXPECT_EQ(span_of(p, out, text), want) << c.item << ": " << text;
  }
}

}  // namespace
}  // namespace memcraft
