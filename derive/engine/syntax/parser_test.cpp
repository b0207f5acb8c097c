// The item parser: hard items, exact ends of types and discriminants, invisible groups, errors
// and their tokens, the depth limit, and garbage.
#include "syntax/parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "syntax/keywords.h"
#include "testing/golden.h"
#include "tokens/lexer.h"

namespace memcraft {
namespace {

using testing::canon;
using testing::SpannedSource;
using testing::test_text;

std::string text(TokenSlice s) { return test_text(s); }

// A separator goes in once `out` has text, so an empty first part adds no separator in front of
// the next one.
std::string join(const Vec<std::string>& parts, const char* sep) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

// In test sources `$( ... )` stands for an invisible group, the way a declarative macro
// delivers `$v:vis`, `$t:ty`, `$e:expr` or `$m:meta`.
TokenStream with_invisible_groups(TokenStream in) {
  // Groups are handled from the inside out through recursion, so `$($(u8))` becomes an invisible
  // group within an invisible group.
  TokenStream out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    TokenTree& t = in[i];
    if (t.is_group())
      t = TokenTree::group(t.delimiter, with_invisible_groups(t.stream.to_stream()), t.span, t.open,
                           t.close);
    // The `$` and the parentheses after it become one group, which keeps the spans of the
    // parentheses. The index is moved past the parentheses so they are not emitted again. A `$`
    // before anything else is kept as a plain token.
    if (t.is_punct('$') && i + 1 < in.size() && in[i + 1].is_group(Delimiter::Parenthesis)) {
      TokenTree& g = in[++i];
      out.push_back(TokenTree::group(Delimiter::None, with_invisible_groups(g.stream.to_stream()),
                                     g.span, g.open, g.close));
      continue;
    }
    out.push_back(std::move(t));
  }
  return out;
}

// A source that does not lex is recorded as a failure and yields an empty stream, so the calling
// test goes on with defined input.
TokenStream tokens(StringView rust) {
  auto lexed = lex(rust);
  EXPECT_TRUE(lexed.ok()) << rust;
  return lexed.ok() ? with_invisible_groups(std::move(lexed).value()) : TokenStream{};
}

// --- A compact description of a parsed item, compared as canonical token text. ---

std::string attr_text(const Attribute& a) {
  // The style shows in the opening bracket and the form in what follows the path: nothing, a
  // group, or `=` and a value. A wrongly classified attribute therefore changes the text.
  std::string out = a.style == AttrStyle::Inner ? "#![" : "#[";
  out += text(a.path);
  if (a.form == AttrForm::List) out += " " + text(TokenStream{a.args});
  if (a.form == AttrForm::NameValue) out += " = " + text(a.value);
  return out + "] ";
}

std::string attrs_text(const Vec<Attribute>& attrs) {
  std::string out;
  for (const Attribute& a : attrs) out += attr_text(a);
  return out;
}

std::string param_text(const GenericParam& p) {
  std::string out = attrs_text(p.attrs);
  if (p.kind == GenericParamKind::Const) {
    out += "const " + text(p.name) + ": " + text(p.ty);
  } else {
    out += text(p.name);
    // Printed from the flag and not from the bounds, so that `U:` and `U` give different text.
    if (p.has_colon) out += ": " + text(p.bounds);
  }
  // The default is a plain slice and not an Option, so being empty is what marks it as absent.
  if (!p.default_value.empty()) out += " = " + text(p.default_value);
  return out;
}

// Fields and variants are separated by `;` so that a wrong split at a comma shows.
std::string fields_text(const Fields& f) {
  Vec<std::string> parts;
  for (const Field& field : f.fields) {
    std::string s = attrs_text(field.attrs);
    if (!field.vis.empty()) s += text(field.vis) + " ";
    if (field.name) s += text(TokenStream{*field.name}) + ": ";
    parts.push_back(s + text(field.ty));
  }
  // Named and tuple forms print their brackets even with no fields, so `D {}`, `F()` and `C` come
  // out as three different texts.
  switch (f.form) {
    case FieldsForm::Named:
      return "{" + join(parts, " ; ") + "}";
    case FieldsForm::Tuple:
      return "(" + join(parts, " ; ") + ")";
    case FieldsForm::Unit:
      return "";
  }
  return "";
}

// Turns an item into parts joined by ` | `, in the order attributes, visibility, kind and name,
// parameters, where clause, body. Absent parts add nothing: `struct S;` becomes `struct S | ;`.
std::string summary(const DeriveItem& item) {
  Vec<std::string> parts;
  for (const Attribute& a : item.attrs) parts.push_back(attr_text(a));
  if (!item.vis.empty()) parts.push_back("vis " + text(item.vis));
  const char* kind = item.kind == ItemKind::Struct ? "struct "
                     : item.kind == ItemKind::Enum ? "enum "
                                                   : "union ";
  parts.push_back(kind + text(TokenStream{item.name}));
  if (!item.generics.params.empty()) {
    Vec<std::string> params;
    for (const GenericParam& p : item.generics.params) params.push_back(param_text(p));
    parts.push_back("<" + join(params, " ; ") + ">");
  }
  // Tests for the clause and not for its predicates, so the empty clause in `struct E<T> where {}`
  // still prints `where`.
  if (item.generics.where_clause) {
    Vec<std::string> preds;
    for (TokenSlice p : item.generics.where_clause->predicates) preds.push_back(text(p));
    parts.push_back("where " + join(preds, " ; "));
  }
  if (item.kind == ItemKind::Enum) {
    Vec<std::string> variants;
    for (const Variant& v : item.variants)
      variants.push_back(attrs_text(v.attrs) + text(TokenStream{v.name}) + fields_text(v.fields) +
                         (v.discriminant ? " = " + text(*v.discriminant) : ""));
    parts.push_back("{" + join(variants, " ; ") + "}");
  } else {
    // Unit fields print as an empty string, so a unit struct gets a `;` to show that its body was
    // seen.
    parts.push_back(item.fields.form == FieldsForm::Unit ? ";" : fields_text(item.fields));
  }
  return join(parts, " | ");
}

// A parse error becomes text as well, so a case that should parse fails its comparison with the
// parser's message in view.
std::string parse_summary(StringView rust) {
  auto item = parse_derive_item(tokens(rust));
  if (!item) return "error: " + std::string(item.error().message);
  return canon(summary(*item));
}

// Each row pairs a source with the summary expected for it. Both sides pass through canon, so the
// rows can be spaced for reading.
TEST(ParserItems, HardItems) {
  struct Case {
    const char* rust;
    const char* want;
  };
  // In the first row the three `>` close three lists: the inner `Vec`, the outer `Vec` and the
  // parameter list. In the second, the `>` of `>=` closes `Tr<u8>` and the `=` is left to start
  // the default. A parser that took either pair as one operator would lose the parameter's end.
  const Case cases[] = {
      // `>>`, `>=` and `>>=` arrive split into single puncts.
      {"struct S<T = Vec<Vec<u8>>>(T);", "struct S | <T = Vec<Vec<u8>>> | (T)"},
      {"struct S<T: Tr<u8>= u8, U: Tr<Vec<u8>>= u8>(T, U);",
       "struct S | <T: Tr<u8> = u8 ; U: Tr<Vec<u8>> = u8> | (T ; U)"},
      {"struct S<'a: 'b + 'c, 'b, 'c: 'a +>(&'a &'b &'c u8);",
       "struct S | <'a: 'b + 'c ; 'b ; 'c: 'a +> | (&'a &'b &'c u8)"},
      {"pub struct S<T: ?Sized + Copy + for<'a> Fn(&'a u8) -> u8 + 'static, U:>(Box<T>, U);",
       "vis pub | struct S | <T: ?Sized + Copy + for<'a> Fn(&'a u8) -> u8 + 'static ; U:> | "
       "(Box<T> ; U)"},
      {"struct S<const N: usize = { 1 + 2 }, const M: u8 = 3, const B: bool = true,"
       " const X: i8 = -1, const Y: usize = N, T = [u8; N]>;",
       "struct S | <const N: usize = { 1 + 2 } ; const M: u8 = 3 ; const B: bool = true ;"
       " const X: i8 = -1 ; const Y: usize = N ; T = [u8; N]> | ;"},
      {"#[repr(C)] #[doc = \"d\"] #[a::b] #[unsafe(no_mangle)] #[x{y}] "
       "struct S<#[cfg(a)] 'a, #[may_dangle] T> { #[serde(x)] pub(crate) a: &'a T,"
       " pub(in a::b) b: u8, pub(self) c: u8, pub(super) d: u8, e: u8, }",
       "#[repr (C)] | #[doc = \"d\"] | #[a::b] | #[unsafe (no_mangle)] | #[x {y}] | struct S | "
       "<#[cfg (a)] 'a ; #[may_dangle] T> | {#[serde (x)] pub(crate) a: &'a T ; "
       "pub(in a::b) b: u8 ; pub(self) c: u8 ; pub(super) d: u8 ; e: u8}"},
      {"struct S<T, U> where for<'a> &'a T: IntoIterator<Item = &'a U>, T: ?Sized,"
       " 'static: 'static, <T as Tr>::A: Copy, U: Iterator<Item: Copy>, T:,"
       " { a: PhantomData<(T, U)> }",
       "struct S | <T ; U> | where for<'a> &'a T: IntoIterator<Item = &'a U> ; T: ?Sized ;"
       " 'static: 'static ; <T as Tr>::A: Copy ; U: Iterator<Item: Copy> ; T: | "
       "{a: PhantomData<(T, U)>}"},
      // A tuple field's `pub (..)` is a type unless it holds exactly a restriction.
      {"pub(crate) struct W<T>(pub T, pub (u8, u16), pub(crate) T, pub (crate::A)) where T: Copy,;",
       "vis pub(crate) | struct W | <T> | where T: Copy | "
       "(pub T ; pub (u8, u16) ; pub(crate) T ; pub (crate::A))"},
      {"struct U<T> where T: Copy;", "struct U | <T> | where T: Copy | ;"},
      {"struct E<T> where {}", "struct E | <T> | where | {}"},
      {"enum E<T,> { A(T,), B { x: u8, }, C, D {}, F(), }",
       "enum E | <T> | {A(T) ; B{x: u8} ; C ; D{} ; F()}"},
      {"#[repr(u8)] enum E { #[default] A = 1, #[a] B(u8) = f::<A, B>(1), C { x: u8 } = 3 }",
       "#[repr (u8)] | enum E | {#[default] A = 1 ; #[a] B(u8) = f::<A, B>(1) ; C{x: u8} = 3}"},
      {"pub union U<'a> { a: &'a u8, pub b: ManuallyDrop<String> }",
       "vis pub | union U | <'a> | {a: &'a u8 ; pub b: ManuallyDrop<String>}"},
      {"struct r#type<r#T> { r#fn: r#T, größe: Größe, union: u8, dyn: u8 }",
       "struct r#type | <r#T> | {r#fn: r#T ; größe: Größe ; union: u8 ; dyn: u8}"},
      {"struct S<'a, T: 'a + ?Sized = dyn Tr + 'a, const N: usize = 3,>(&'a T);",
       "struct S | <'a ; T: 'a + ?Sized = dyn Tr + 'a ; const N: usize = 3> | (&'a T)"},
      {"#![inner] /// doc\nstruct S;", "#![inner] | #[doc = \" doc\"] | struct S | ;"},
      // Rejected by the compiler only after expansion, so a derive can see it.
      {"enum E { pub A }", "enum E | {A}"},
      {"enum E<T> where T: Copy { A(T) }", "enum E | <T> | where T: Copy | {A(T)}"},
      {"union U<T> where T: Copy { a: T }", "union U | <T> | where T: Copy | {a: T}"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_summary(c.rust), canon(c.want)) << c.rust;
}

// Each type is followed by another field: the parser must find exactly where it ends.
TEST(ParserItems, TypesEndExactly) {
  // Many entries hold a comma, a `>` or a `+` that belongs to the type itself. Others end in
  // something that could be read on, such as `fn() -> fn() -> u8` or `Tr + Send`.
  const char* const types[] = {
      "a::b<T, 'a, 3, { N + 1 }, Item = u8>",
      "Iterator<Item: Copy + Send, Other = u8>",
      "Tr<Assoc<'a> = &'a u8>",
      "Vec::<u8>",
      "::std::vec::Vec<u8>",
      "crate::A",
      "self::A",
      "super::super::A",
      "Self",
      "Self::Item",
      "T::Assoc<'a, u8>::Out",
      "<T as Tr>::A",
      "<T>::A::B<u8>",
      "<Vec<T> as a::Tr<U>>::Out",
      "Vec<<T as Tr>::A>",
      "&'a mut T",
      "&&T",
      "&'static str",
      "*const T",
      "*mut *const [u8]",
      "[u8]",
      "[u8; N * 2]",
      "[u8; { f::<A, B>(1) }]",
      "[u8; f::<A, B>(1)]",
      "[[u8; 4]; 3 << 1]",
      "[u8; size_of::<(A, B)>() * 2]",
      "[u8; <T as Tr>::N]",
      "[u8; if A < B { 1 } else { 2 }]",
      "[u8; (|a, b| a + b)(1, 2)]",
      "[u8; 1 as usize]",
      "()",
      "(u8,)",
      "(u8, (u16, u32),)",
      "(u8)",
      "!",
      "unsafe extern \"C\" fn(i32, ...) -> !",
      "extern \"C\" fn(fmt: *const u8, args: ...)",
      "for<'a> fn(&'a u8) -> &'a u8",
      "fn(x: u8, _: u16)",
      "fn(mut x: u8, &y: &u8, &&z: &&u8, &u8)",
      "extern fn()",
      "fn() -> fn() -> u8",
      "Option<fn() -> Vec<Vec<u8>>>",
      "PhantomData<fn(&u8) -> u8>",
      "dyn Tr + 'a + Send",
      "Box<dyn for<'a> Fn(&'a u8) -> u8 + Send>",
      "Box<dyn Fn() -> Box<dyn Fn() -> u8>>",
      "impl Tr",
      "impl Fn(u8) -> u8 + Send + use<'a>",
      "&(dyn Tr + Send)",
      "Tr + Send",
      "for<'a> Tr<'a> + Send",
      "dyn::Tr",
      "_",
      "m!()",
      "m![a, b]",
      "a::m! { x }",
      "r#type",
      "r#type::r#struct<r#fn>",
      "Größe<ü>",
      "Foo<-1, true, 'x', b'y', { N }, [u8; 2]>",
      "HashMap<K, V, S>",
  };
  for (const char* ty : types) {
    // The `#` marks where the type goes. Both forms put a `,` after it, one in a named field and
    // one in a tuple field.
    for (const char* form : {"struct S { a: #, b: u8 }", "struct S(#, u8);"}) {
      std::string rust = form;
      rust.replace(rust.find('#'), 1, ty);
      auto item = parse_derive_item(tokens(rust));
      ASSERT_TRUE(item.ok()) << rust << ": " << item.error().message;
      // A type that ended too early would leave tokens that fail or make extra fields, and one
      // that ran on would swallow the second field. Two fields with the right texts rule out both.
      // The assertion also guards the indexing below.
      ASSERT_EQ(item->fields.fields.size(), 2u) << rust;
      EXPECT_EQ(text(item->fields.fields[0].ty), canon(ty)) << rust;
      EXPECT_EQ(text(item->fields.fields[1].ty), "u8") << rust;
    }
    // Here the type is ended by the end of the input and not by a comma, which is the other case
    // in which a lone name is accepted at once. It also shows that no tokens are left over.
    auto alone = parse_type(tokens(ty));
    EXPECT_TRUE(alone.ok()) << ty << ": " << alone.error().message;
  }
}

// Each discriminant is followed by another variant: commas in turbofish arguments, closure
// parameters and `as` types must not end it.
TEST(ParserItems, DiscriminantsEndExactly) {
  // The hard entries are those where a token has two readings: `<` as less-than or as the start of
  // arguments, `|` as an operator or as a closure's parameter list, and `,` inside either list. `a
  // =|x, y| x` has the closure begin right after an `=`.
  const char* const exprs[] = {
      "1",
      "-1",
      "0x_ff_u8",
      "f::<A, B>(1)",
      "Foo::<A, B>::X",
      "a.b::<C, D>().e",
      "(|a, b| a + b)(1, 2)",
      "|a, b| a + b",
      "|a: Vec<u8, A>, b| -> u8 { a }",
      "|| 1 || 2",
      "move |x| x",
      "|Foo::<A, B>(x), (c, d): (u8, u8)| x",
      "for<'a> |x: &'a u8| x",
      "a =|x, y| x",
      "1 << 2 >> 1",
      "a < b",
      "a > b",
      "a >= b",
      "<T as Tr>::X",
      "<[u8]>::len(&[])",
      "<Foo<A, B>>::X",
      "1 as u8 as usize",
      "x as Foo<A, B>",
      "if a < b { 1 } else { 2 }",
      "if let | A | B = x { 1 } else { 2 }",
      "match x { A => 1, _ => 2 }",
      "{ let a = 1; a }",
      "m!(a, b)",
      "m! { a, b }",
      "'a: loop { break 'a 1 }",
      "a | b",
      "a || b",
      "&&x",
      "[1, 2][0]",
      "S { a: 1, b: 2 }.a",
      "x?",
      "..",
      "1..=2",
      "#[a] 1",
      "unsafe { f() }",
      "const { 1 }",
      "!0",
      "-(1)",
      "async move {}",
      "a == -b",
  };
  struct Form {
    const char* rust;
    std::size_t variants;
  };
  // In the first form a comma and another variant follow; in the second the enum's brace ends the
  // expression, after a variant with fields.
  const Form forms[] = {{"enum E { A = #, B }", 2}, {"enum E { A(u8) = # }", 1}};
  for (const char* e : exprs) {
    for (const Form& form : forms) {
      std::string rust = form.rust;
      rust.replace(rust.find('#'), 1, e);
      auto item = parse_derive_item(tokens(rust));
      ASSERT_TRUE(item.ok()) << rust << ": " << item.error().message;
      const auto& variants = item->variants;
      ASSERT_GE(variants.size(), 1u) << rust;
      // The discriminant is dereferenced below, so a missing one has to stop the test here.
      ASSERT_TRUE(variants[0].discriminant.has_value()) << rust;
      EXPECT_EQ(text(*variants[0].discriminant), canon(e)) << rust;
      // If the first comma of `|a, b| a + b` ended the expression, `b` would begin a variant of
      // its own. The count catches such a split along with the text above.
      EXPECT_EQ(variants.size(), form.variants) << rust;
    }
  }
}

// --- Invisible groups: read through, kept as they arrived. ---

bool is_invisible(TokenSlice s) { return s.size() == 1 && s[0].is_group(Delimiter::None); }

// The first three attributes have their whole content in an invisible group, the fourth just its
// value. That separates what is looked through, the path, from what is kept as it came, the value.
TEST(ParserInvisible, AttributesReadThroughTheGroup) {
  auto item = parse_derive_item(
      tokens("#[$(repr(C))] #[$(doc = \"x\")] #[$(a::b)] #[doc = $(\"y\")] struct S;"));
  ASSERT_TRUE(item.ok()) << item.error().message;
  const auto& attrs = item->attrs;
  ASSERT_EQ(attrs.size(), 4u);
  // is() compares a path of exactly one identifier, so this holds because the group was removed
  // from the path.
  EXPECT_TRUE(attrs[0].is("repr"));
  EXPECT_EQ(attrs[0].form, AttrForm::List);
  EXPECT_EQ(text(TokenStream{attrs[0].args}), canon("(C)"));
  // The stored attribute keeps the group inside its brackets.
  ASSERT_EQ(attrs[0].tokens.size(), 2u);
  // The two tokens are `#` and the bracket group, so index 1 is the bracket and its stream is the
  // invisible group.
  EXPECT_TRUE(is_invisible(attrs[0].tokens[1].stream));
  EXPECT_TRUE(attrs[1].is("doc"));
  EXPECT_EQ(attrs[1].form, AttrForm::NameValue);
  EXPECT_EQ(text(attrs[1].value), "\"x\"");
  // A path is looked through wholly.
  EXPECT_EQ(text(attrs[2].path), canon("a::b"));
  // The text check above could pass with a group still in place if it prints as nothing, so the
  // tokens are looked at one by one.
  for (const TokenTree& t : attrs[2].path) EXPECT_FALSE(t.is_group());
  EXPECT_EQ(attrs[2].form, AttrForm::Path);
  EXPECT_TRUE(is_invisible(attrs[3].value));
}

// Puts groups at each place where a macro fragment can stand in a struct: visibility, bound, const
// default, field type, array length and generic argument.
TEST(ParserInvisible, VisibilitiesAndTypes) {
  auto item = parse_derive_item(
      tokens("$(pub(crate)) struct S<T: $(Copy) + Send, const N: usize = $(3)>"
             " { $() a: u8, $(pub) b: $(Vec<u8>), c: $($(u8)), d: Box<$(dyn A + Send)>,"
             " e: [u8; $(N)], f: Foo<$(1 + 2), $('a)> } "));
  ASSERT_TRUE(item.ok()) << item.error().message;
  // The group is the single token of the slice, so printing the item again gives back what the
  // macro delivered.
  EXPECT_TRUE(is_invisible(item->vis));
  const auto& params = item->generics.params;
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(text(params[0].bounds), "Copy + Send");
  EXPECT_TRUE(is_invisible(params[1].default_value));
  const auto& f = item->fields.fields;
  // The last field, `Foo<$(1 + 2), $('a)>`, counts as one because each group is taken as one
  // argument without a look at its contents.
  ASSERT_EQ(f.size(), 6u);
  // An empty `$v:vis` stays with the field, printing as nothing.
  EXPECT_TRUE(is_invisible(f[0].vis));
  // Together with the line above this separates a visibility of one empty group from a visibility
  // with no tokens.
  EXPECT_TRUE(f[0].vis[0].stream.empty());
  EXPECT_EQ(f[0].name->text, "a");
  EXPECT_TRUE(is_invisible(f[1].vis));
  EXPECT_TRUE(is_invisible(f[1].ty));
  EXPECT_EQ(text(f[1].ty), canon("Vec<u8>"));
  // The type is a group inside a group; the slice still holds one token, the outer group.
  EXPECT_TRUE(is_invisible(f[2].ty));
  EXPECT_EQ(text(f[4].ty), canon("[u8; N]"));

  // In a tuple field the empty group comes directly before the type. It has to go to the
  // visibility, or the type would begin with an empty group and fail.
  auto tuple = parse_derive_item(tokens("struct T($() u8, $(pub) $(u16)) where $(T): $(Clone);"));
  ASSERT_TRUE(tuple.ok()) << tuple.error().message;
  ASSERT_EQ(tuple->fields.fields.size(), 2u);
  EXPECT_TRUE(is_invisible(tuple->fields.fields[1].ty));
  ASSERT_EQ(tuple->generics.where_clause->predicates.size(), 1u);
  EXPECT_EQ(text(tuple->generics.where_clause->predicates[0]), canon("T: Clone"));
}

// `D = $(x) < $(y), F` is the risky one: if the `<` opened an argument list, the comma and `F`
// would be read as part of it.
TEST(ParserInvisible, DiscriminantsAndWholeItems) {
  auto item = parse_derive_item(
      tokens("enum E { A = $(1 + 2), B = $(|a, b| a), C = $(1) << 2, D = $(x) < $(y), F }"));
  ASSERT_TRUE(item.ok()) << item.error().message;
  const auto& v = item->variants;
  // Five variants show that the comma inside the closure of `B` and the `<` of `D` did not disturb
  // the split.
  ASSERT_EQ(v.size(), 5u);
  EXPECT_TRUE(is_invisible(*v[0].discriminant));
  EXPECT_TRUE(is_invisible(*v[1].discriminant));
  EXPECT_EQ(text(*v[2].discriminant), canon("1 << 2"));
  // The four tokens are the invisible group around `1`, two `<` puncts and `2`. A flattened copy
  // would have as many, but the group is what the slice is expected to keep.
  EXPECT_EQ(v[2].discriminant->size(), 4u);

  // An item handed over inside one invisible group.
  auto whole = parse_derive_item(tokens("$(#[a] pub struct S<T>(T);)"));
  // The attribute, the visibility, the name and the fields are all read from inside the group, and
  // the end of the group counts as the end of the item.
  ASSERT_TRUE(whole.ok()) << whole.error().message;
  EXPECT_EQ(whole->name.text, "S");
  EXPECT_EQ(whole->attrs.size(), 1u);
  EXPECT_EQ(whole->fields.fields.size(), 1u);
}

TEST(ParserInvisible, NodesViewTheInputOrHoldACopy) {
  // Without invisible groups a node's tokens are the input's own, not a copy.
  TokenStream plain = tokens("struct S { a: Vec<u8>, b: [u8; 4] }");
  auto item = parse_derive_item(plain);
  ASSERT_TRUE(item.ok()) << item.error().message;
  // The last token of the input is the brace group, and its stream is where the fields' tokens
  // live.
  TokenSlice body = plain.back().stream;
  for (const Field& f : item->fields.fields) {
    // Compares addresses and not text: a slice that lies within the body's range cannot be a copy.
    EXPECT_GE(f.ty.begin(), body.begin());
    EXPECT_LE(f.ty.end(), body.end());
  }
  // A variant that begins inside an invisible group and ends after it: its tokens are copied,
  // the group's boundary looked through; the one wholly inside is a view of the group.
  TokenStream split = tokens("enum E { $(A = 1, B) = 2 }");
  auto e = parse_derive_item(split);
  ASSERT_TRUE(e.ok()) << e.error().message;
  // The group closes after `B` and the `= 2` stands outside it, so the second variant crosses the
  // boundary while the first does not.
  ASSERT_EQ(e->variants.size(), 2u);
  EXPECT_EQ(text(e->variants[0].tokens), canon("A = 1"));
  EXPECT_EQ(text(e->variants[1].tokens), canon("B = 2"));
  EXPECT_EQ(text(*e->variants[1].discriminant), "2");
  // The enum's body starts with the invisible group, so index 0 of the body is that group and its
  // stream holds `A = 1, B`.
  TokenSlice group = split.back().stream[0].stream;
  EXPECT_EQ(e->variants[0].tokens.begin(), group.begin());
  // The copied tokens must begin somewhere other than in the group. The comparison with both ends
  // of the range states exactly that.
  EXPECT_FALSE(e->variants[1].tokens.begin() >= group.begin() &&
               e->variants[1].tokens.begin() < group.end());
}

// --- The helper-attribute entry points. ---

TEST(ParserHelpers, PathsTypesAndPredicates) {
  // parse_path reads module paths, so the accepted ones start with `::`, a name or one of the path
  // keywords, and have no arguments. `r#fn` is a plain name, though `fn` is a keyword.
  for (const char* p : {"::a::b", "a::b", "crate::x", "self::x", "super::x", "self",
                        "my_lib::memcraft", "r#fn::x", "crate::größe::mc", "$(a::b)"}) {
    auto path = parse_path(tokens(p));
    EXPECT_TRUE(path.ok()) << p << ": " << path.error().message;
  }
  // `_` names nothing, and keywords other than the four path words are no segments.
  // (`r#crate` does not even lex.)
  for (const char* p : {"_", "a::_", "_::a", "fn::x", "a::", "a b", "a::<T>"})
    EXPECT_FALSE(parse_path(tokens(p)).ok()) << p;
  auto ty = parse_type(tokens("Vec<u8>"));
  ASSERT_TRUE(ty.ok());
  EXPECT_EQ(text(*ty), canon("Vec<u8>"));

  struct Case {
    const char* rust;
    Vec<std::string> want;
  };
  // The splitting has to ignore the commas in `Fn(&'a u8, Vec<u8>)` and `Tr<A, B>`. The first row
  // has no predicates and the third a trailing comma; both are successes.
  const Case cases[] = {
      {"", {}},
      {"T: Copy, U: 'a", {"T: Copy", "U: 'a"}},
      {"T: Copy,", {"T: Copy"}},
      {"for<'a> F: Fn(&'a u8, Vec<u8>), <T as Tr<A, B>>::A: Copy",
       {"for<'a> F: Fn(&'a u8, Vec<u8>)", "<T as Tr<A, B>>::A: Copy"}},
      {"'a: 'b + 'c, [T; 2]: Default", {"'a: 'b + 'c", "[T; 2]: Default"}},
  };
  for (const Case& c : cases) {
    auto preds = parse_where_predicates(tokens(c.rust));
    ASSERT_TRUE(preds.ok()) << c.rust << ": " << preds.error().message;
    Vec<std::string> got;
    // Both sides are collected into vectors of text, so one comparison covers the number of
    // predicates, their order and their content.
    for (TokenSlice p : *preds) got.push_back(text(p));
    Vec<std::string> want;
    for (const std::string& w : c.want) want.push_back(canon(w));
    EXPECT_EQ(got, want) << c.rust;
  }
}

// --- Errors and the token they point at. ---

// The text of the token at a span; the n-th occurrence of a repeated text is "text#n".
std::string token_at(const SpannedSource& src, SpanId span) {
  std::string t = src.at(span);
  // Spans count tokens from 1, so span n is entry n - 1. A span that is not one of the numbered
  // tokens returns its text without a suffix.
  if (span == kCallSite || span - 1 >= src.texts.size()) return t;
  int n = 1;
  // Counts earlier tokens with the same text. In `struct struct;` the second token finds one
  // before it and becomes `struct#2`.
  for (SpanId s = 1; s < span; ++s) n += src.texts[s - 1] == t;
  return n == 1 ? t : t + "#" + std::to_string(n);
}

// Gives one string for each outcome: a lexing failure, a successful parse, or the message and the
// token it points at. A case that parses by mistake then shows `<parsed>` in place of the expected
// error.
template <class Parse>
std::string error_at(StringView rust, Parse parse) {
  SpannedSource src(rust);
  if (!src.error.empty()) return "lex error: " + src.error;
  auto r = parse(src.tokens);
  if (r.ok()) return "<parsed>";
  return std::string(r.error().message) + " @ " + token_at(src, r.error().start);
}

// When tokens run out inside a group the error points at that group's closing bracket, and when
// they run out at the top level at the call site. So `struct S { a: }` blames the `}`, while
// `struct S(u8)` with its `;` missing has no token to blame.
TEST(ParserErrors, ItemsPointAtTheOffendingToken) {
  struct Case {
    const char* rust;
    const char* want;
  };
  // The last row shows the counting: the first `)` closes `pub(crate)` and the second closes the
  // field list. The field has its visibility but no type, so the error is at the second, `)#2`.
  const Case cases[] = {
      {"", "unexpected end of input, expected `struct`, `enum` or `union` @ <call site>"},
      {"fn f() {}", "expected `struct`, `enum` or `union` @ fn"},
      {"pub(crate) trait T {}", "expected `struct`, `enum` or `union` @ trait"},
      {"struct", "unexpected end of input, expected identifier @ <call site>"},
      {"struct 3;", "expected identifier @ 3"},
      {"struct struct;", "expected identifier @ struct#2"},
      {"struct S { a: u8 b: u16 }", "expected `,` @ b"},
      {"struct S { a }", "unexpected end of input, expected `:` @ }"},
      {"struct S { a: }", "unexpected end of input, expected type @ }"},
      {"struct S { fn: u8 }", "expected identifier @ fn"},
      {"struct S(u8)", "unexpected end of input, expected `;` @ <call site>"},
      {"struct S(u8); extra", "unexpected token @ extra"},
      {"struct S {} ;", "unexpected token @ ;"},
      {"enum E { A = }", "unexpected end of input, expected expression @ }"},
      {"enum E { A = , B }", "expected expression @ ,"},
      {"enum E { A = 1; }", "unexpected token @ ;"},
      {"enum E { A(u8) B }", "expected `,` @ B"},
      {"enum E { A = |a, b }", "unexpected end of input, expected `,` or `|` @ }"},
      {"enum E;", "expected `{` @ ;"},
      {"union U(u8);", "expected `{` @ ("},
      {"struct S<T: Copy U>;", "expected `,` or `>` @ U"},
      {"struct S<T = >;", "expected type @ >"},
      {"struct S<const N>;", "expected `:` @ >"},
      {"struct S<'a: u8>;", "expected `,` or `>` @ u8"},
      {"struct S<3>;", "expected generic parameter @ 3"},
      {"struct S { a: Vec<u8 }", "unexpected end of input, expected `,` or `>` @ }"},
      {"struct S { a: [u8; 1, 2] }", "unexpected token @ ,"},
      {"struct S { a: [u8; ] }", "unexpected end of input, expected expression @ ]"},
      {"struct S { a: [u8 u8] }", "expected `;` or `]` @ u8#2"},
      {"struct S { a: *u8 }", "expected `const` or `mut` @ u8"},
      {"struct S { a: <T as Tr> }", "unexpected end of input, expected `::` @ }"},
      {"struct S { a: <T as Tr::A }", "unexpected end of input, expected `>` @ }"},
      {"struct S { a: (u8 u16) }", "expected `,` or `)` @ u16"},
      {"struct S { a: fn(u8) -> }", "unexpected end of input, expected type @ }"},
      {"struct S { a: unsafe u8 }", "expected `fn` @ u8"},
      {"struct S { a: impl }", "unexpected end of input, expected trait bound @ }"},
      {"struct S { a: a:: }", "unexpected end of input, expected identifier @ }"},
      {"struct S { a: 3 }", "expected type @ 3"},
      {"#[a b] struct S;", "expected `(`, `[`, `{`, `=` or the end of the attribute @ b"},
      {"#[a(b) c] struct S;", "unexpected token @ c"},
      {"#[a =] struct S;", "unexpected end of input, expected expression @ ]"},
      {"#[] struct S;", "unexpected end of input, expected identifier @ ]"},
      {"# struct S;", "expected `[` @ struct"},
      {"struct S where T: Copy [T];", "expected `{` or `;` @ ["},
      {"struct S where T Copy;", "expected `:` @ Copy"},
      {"struct S { pub(crate) }", "unexpected end of input, expected identifier @ }"},
      {"struct S { pub(in) a: u8 }", "unexpected end of input, expected identifier @ )"},
      {"struct S(pub(crate));", "unexpected end of input, expected type @ )#2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(error_at(c.rust, [](TokenSlice t) { return parse_derive_item(t); }), c.want)
        << c.rust;
}

TEST(ParserErrors, HelperEntryPoints) {
  // The lambdas give error_at one callable type for each entry point, and each takes a slice as
  // the parser does.
  auto type = [](TokenSlice t) { return parse_type(t); };
  auto path = [](TokenSlice t) { return parse_path(t); };
  auto preds = [](TokenSlice t) { return parse_where_predicates(t); };
  EXPECT_EQ(error_at("", type), "unexpected end of input, expected type @ <call site>");
  EXPECT_EQ(error_at("a b", type), "unexpected token @ b");
  // The first `>` closes the arguments, which completes the type; the second is left over and is
  // refused when the end is checked.
  EXPECT_EQ(error_at("Vec<u8>>", type), "unexpected token @ >#2");
  EXPECT_EQ(error_at("", path), "unexpected end of input, expected identifier @ <call site>");
  EXPECT_EQ(error_at("a b", path), "unexpected token @ b");
  // A module path takes no arguments, so the path ends after `a` and the `<` is a left-over token.
  EXPECT_EQ(error_at("a<T>", path), "unexpected token @ <");
  EXPECT_EQ(error_at("a::", path), "unexpected end of input, expected identifier @ <call site>");
  EXPECT_EQ(error_at("struct", path), "expected identifier @ struct");
  // Without a comma the list ends after `T: Copy`. The list itself is fine, and it is the check
  // for left-over tokens that reports `U`.
  EXPECT_EQ(error_at("T: Copy U: Clone", preds), "unexpected token @ U");
  EXPECT_EQ(error_at("T Copy", preds), "expected `:` @ Copy");
  // A `;` ends a where clause in an item, so the predicate loop stops there quietly and the end
  // check reports it here.
  EXPECT_EQ(error_at("T: Copy; U: Copy", preds), "unexpected token @ ;");
}

// --- Node contents beyond the summary. ---

TEST(ParserNodes, TokensAndSpans) {
  // One enum with an attribute at each level: on the item, on a parameter and on a variant. That
  // allows the slices to be checked for what they include at their front.
  SpannedSource src("#[x] pub enum E<#[p] 'a: 'b, T> where T: 'a { #[v] A(u8) = 3, B }");
  auto item = parse_derive_item(src.tokens);
  ASSERT_TRUE(item.ok()) << item.error().message;
  // The item's first token is the `#` of its attribute, not `pub` or `enum`.
  EXPECT_EQ(token_at(src, item->first_span), "#");
  EXPECT_EQ(token_at(src, item->last_span), "}");
  EXPECT_EQ(text(item->attrs[0].tokens), canon("#[x]"));
  EXPECT_EQ(item->attrs[0].style, AttrStyle::Outer);
  const GenericParam& a = item->generics.params[0];
  EXPECT_EQ(a.kind, GenericParamKind::Lifetime);
  // The name of a lifetime is two tokens. The quote has joint spacing, which ties it to the
  // identifier behind it.
  ASSERT_EQ(a.name.size(), 2u);
  EXPECT_TRUE(a.name[0].is_punct('\''));
  EXPECT_EQ(a.name[0].spacing, Spacing::Joint);
  EXPECT_EQ(a.name[1].text, "a");
  // Includes the parameter's own attribute and its bound, but not the comma after it.
  EXPECT_EQ(text(a.tokens), canon("#[p] 'a: 'b"));
  EXPECT_EQ(item->generics.params[1].kind, GenericParamKind::Type);
  EXPECT_FALSE(item->generics.params[1].has_colon);
  EXPECT_EQ(token_at(src, item->generics.where_clause->where_token.span), "where");
  const Variant& v = item->variants[0];
  // The slice runs from the attribute to the discriminant and leaves out the separating comma.
  EXPECT_EQ(text(v.tokens), canon("#[v] A(u8) = 3"));
  EXPECT_EQ(token_at(src, v.name.span), "A");
  EXPECT_EQ(v.fields.form, FieldsForm::Tuple);
  // `B` has no group after its name, so its form is the default and not an empty tuple.
  EXPECT_EQ(item->variants[1].fields.form, FieldsForm::Unit);
  EXPECT_FALSE(item->variants[1].discriminant.has_value());
  EXPECT_EQ(text(item->variants[1].tokens), "B");
}

TEST(ParserNodes, AttributeIs) {
  auto item = parse_derive_item(
      tokens("#[repr(C)] #[r#repr(u8)] #[a::repr] #[::repr] #[repr2] #[re] struct S;"));
  ASSERT_TRUE(item.ok()) << item.error().message;
  // The first two match because a raw prefix is ignored. `a::repr` and `::repr` have more than one
  // path token, and `repr2` and `re` are single identifiers that differ, one longer and one
  // shorter.
  const bool want[] = {true, true, false, false, false, false};
  ASSERT_EQ(item->attrs.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(item->attrs[i].is("repr"), want[i]) << i;
}

// Checks the table together with its length filter, which lets through words of two to eight
// bytes.
TEST(ParserNodes, KeywordsAreExactWords) {
  for (const char* word : {"as", "fn", "Self", "self", "crate", "super", "async", "gen", "abstract",
                           "override", "continue", "unsized", "yield"})
    EXPECT_TRUE(is_keyword(word)) << word;
  // Near misses: `a` and the empty word are too short, `abstracts` is nine bytes, `sel` and `fnn`
  // have a permitted length but are no entries, and `SELF` differs in case.
  for (const char* word : {"", "a", "f", "fnn", "sel", "self_", "Selff", "r#self", "SELF", "u8",
                           "abstracts", "overridee", "continuee", "str", "structs"})
    EXPECT_FALSE(is_keyword(word)) << word;
}

// --- Depth: deep nesting is a compile error, never a stack overflow. ---

// Deep trees are plain data in the arena: dropping one costs nothing.
void dismantle(TokenStream s) { s.clear(); }

// `struct S { a: <levels groups around u8> }`; the k-th group from outside has span 1000 + k.
TokenStream deep_field(Delimiter d, int levels) {
  TokenStream inner{TokenTree::ident("u8")};
  // Built from the inside out: the first turn wraps `u8` with the highest number, and the last
  // turn adds the outermost group with span 1001.
  for (int k = levels; k >= 1; --k) {
    TokenStream outer;
    outer.push_back(TokenTree::group(d, std::move(inner), 1000 + k));
    inner = std::move(outer);
  }
  TokenStream body{TokenTree::ident("a"), TokenTree::punct(':')};
  extend(body, std::move(inner));
  TokenStream item{TokenTree::ident("struct"), TokenTree::ident("S")};
  item.push_back(TokenTree::group(Delimiter::Brace, std::move(body)));
  return item;
}

TEST(ParserDepth, DeepGroupsAreAnError) {
  for (Delimiter d : {Delimiter::Parenthesis, Delimiter::Bracket, Delimiter::None}) {
    // Far beyond the limit of 4096, so a walk that recursed once for each group would go deep into
    // the stack before it failed.
    TokenStream input = deep_field(d, 100000);
    auto item = parse_derive_item(input);
    ASSERT_FALSE(item.ok());
    EXPECT_EQ(item.error().message, "nesting too deep (more than 4096 levels)");
    // The brace is the first level, so the 4096th group from outside is one too many.
    EXPECT_EQ(item.error().start, 1000u + 4096u);
    dismantle(std::move(input));
  }
  // Up to the limit the same shape parses.
  for (Delimiter d : {Delimiter::Parenthesis, Delimiter::Bracket, Delimiter::None}) {
    // These 4095 groups and the brace around them make exactly 4096 levels, the last number that
    // is accepted.
    TokenStream deepest = deep_field(d, 4095);
    auto item = parse_derive_item(deepest);
    EXPECT_TRUE(item.ok()) << item.error().message;
  }
}

std::string repeat(const char* s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Nesting without groups. Generic brackets count as levels, at the `<` past the limit; chains
// that open no group and no `<` (references, pointers, fn returns) cost nothing later and are
// read without recursion, however long.
TEST(ParserDepth, DeepTypesWithoutGroups) {
  // `open` and `close` are repeated around `u8`. `limited` says whether the repetition opens a `<`
  // and so counts as nesting.
  struct Case {
    std::string open, close;
    bool limited;
  };
  const Case cases[] = {
      {"&", "", false},
      {"*const ", "", false},
      {"fn() -> ", "", false},
      {"Vec<", ">", true},
      {"Iterator<Item: Iterator<Item = ", ">>", true},
      {"<", " as Tr>::A", true},
      {"Tr<Vec<", ">> + ", true},
  };
  for (const Case& c : cases) {
    // Two of the rows open two `<` in each repeat, so 1000 repeats make 2000 levels, still under
    // 4096. With 20000 repeats each limited row is past it.
    for (int levels : {20, 1000, 20000}) {
      std::string rust = "struct S { a: " + repeat(c.open.c_str(), levels) + "u8" +
                         repeat(c.close.c_str(), levels) + " }";
      LexOptions options;
      options.number_spans = true;
      // The lexer fills this with text offsets for the numbered spans: the offset of span n is at
      // index n - 1.
      Vec<std::uint32_t> positions;
      options.positions = &positions;
      auto lexed = lex(rust, options);
      ASSERT_TRUE(lexed.ok()) << c.open;
      auto item = parse_derive_item(*lexed);
      if (levels < 20000 || !c.limited) {
        EXPECT_TRUE(item.ok()) << c.open << levels << ": " << item.error().message;
      } else {
        ASSERT_FALSE(item.ok()) << c.open;
        EXPECT_EQ(item.error().message, "nesting too deep (more than 4096 levels)") << c.open;
        // At the 4097th `<` of the text.
        std::size_t at = 0;
        // The loop runs 4097 times, and each turn leaves `at` one past the `<` it found. The
        // offset of the last one is therefore `at - 1`.
        for (int n = 0; n <= 4096; ++n) at = rust.find('<', at) + 1;
        ASSERT_GE(item.error().start, 1u);
        EXPECT_EQ(positions[item.error().start - 1], at - 1) << c.open;
      }
      dismantle(std::move(lexed).value());
    }
  }
}

// --- Garbage: any token sequence gives an item or an error at one of its tokens. ---

TEST(ParserGarbage, EveryProperPrefixOfAnItemFails) {
  // Each item ends in a token it cannot do without, a closing brace group or a `;`, so no shorter
  // run of its tokens is complete.
  const char* const items[] = {
      "#[repr(C)] pub struct S<'a, T: Tr<A>= u8, const N: usize = { 1 }> where T: 'a { a: &'a T }",
      "struct W<T>(pub(crate) Vec<Vec<T>>) where T: Copy;",
      "enum E { A = f::<A, B>(1), B(u8) = |a, b| a + b, C }",
  };
  for (const char* rust : items) {
    TokenStream all = tokens(rust);
    // If the full item did not parse, the failures of its prefixes would prove nothing.
    ASSERT_TRUE(parse_derive_item(all).ok()) << rust;
    // Cuts fall between top-level tokens. A group is one token here, so it is either whole or
    // absent, and the full length is left out.
    for (std::size_t n = 0; n < all.size(); ++n) {
      TokenStream prefix(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_FALSE(parse_derive_item(prefix).ok()) << rust << " cut at " << n;
    }
  }
}

TEST(ParserGarbage, TokenSoupGivesAnErrorAtARealToken) {
  // The pieces lex on their own and bring their brackets in pairs, and a space is put after each.
  // Any mixture of them therefore lexes, and what is tested is the parser.
  const char* const pieces[] = {
      "struct", "enum",  "union", "pub",    "(crate)", "S",         "<",         ">",    "'a",
      ":",      "::",    ",",     ";",      "=",       "+",         "?",         "!",    "&",
      "*",      "|",     "->",    "...",    "#",       "[a]",       "{ a: u8 }", "(u8)", "[u8; 3]",
      "fn",     "for",   "dyn",   "impl",   "as",      "where",     "const",     "1",    "\"s\"",
      "_",      "$(u8)", "$()",   "$(pub)", "Vec",     "<T as Tr>", "{}",        "()",
  };
  const std::size_t count = sizeof(pieces) / sizeof(pieces[0]);
  std::uint32_t state = 12345;  // a local generator: the same soups every run
  auto next = [&state]() {
    // The arithmetic is unsigned and wraps by definition. The low eight bits are shifted out
    // because in such a generator they repeat after short periods.
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string rust;
    const std::uint32_t length = next() % 24;
    for (std::uint32_t i = 0; i < length; ++i) rust += std::string(pieces[next() % count]) + " ";
    // A third of the soups stand as a field's type and a third as a discriminant, so that they
    // reach the type and expression parsers. The rest start at the top, where many fail at the
    // first token.
    if (round % 3 == 0) rust = "struct S { a: " + rust + "}";
    if (round % 3 == 1) rust = "enum E { A = " + rust + "}";
    LexOptions options;
    options.number_spans = true;
    Vec<std::uint32_t> positions;
    options.positions = &positions;
    auto lexed = lex(rust, options);
    ASSERT_TRUE(lexed.ok()) << rust;
    TokenStream input = with_invisible_groups(std::move(lexed).value());
    // A span may equal the number of tokens, since spans count from 1. A larger one would point at
    // a token that does not exist.
    auto check = [&](const SpannedError& e) {
      EXPECT_LE(e.start, positions.size()) << rust;
      EXPECT_FALSE(e.message.empty()) << rust;
    };
    // The same soup goes through three entry points. Success is accepted, because some soups are
    // valid by chance; what is checked is that each failure has a message and a span in range.
    auto item = parse_derive_item(input);
    if (!item) check(item.error());
    auto ty = parse_type(input);
    if (!ty) check(ty.error());
    auto preds = parse_where_predicates(input);
    if (!preds) check(preds.error());
  }
}

}  // namespace
}  // namespace memcraft
