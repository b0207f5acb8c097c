// The generic-layout analysis of Pod and NoUninit: which proof each struct gets, with the
// generated text, and each refusal's message and the token it points at.
#include <gtest/gtest.h>

#include "testing/golden.h"

namespace memcraft {
namespace {

// One row of a table: Rust source for a struct, the derive to run on it and the exact text that
// must come out. Both tests use it, but Table gives `expected` in the shortened form that run()
// returns, while MalformedInstances gives the whole message.
struct Case {
  const char* name;
  // `Pod` or `NoUninit`. For a refusal it is also the first word of the expected message, so it
  // must be spelled as the derive spells itself.
  const char* derive;
  const char* item;
  // Compared character by character. Generated code is printed with spaces between its tokens, so
  // `::` reads `: :` here, and a change to any quoted token in the generators needs the same
  // change in these rows.
  const char* expected;  // the whole output, or the error's message start and its token
};

// Has to match the fixed wording of refusal() in generic_layout.cpp, including the colon and space
// at its end. If the two drift apart, the refusal rows come back as `another message: ...` and
// fail.
const char kRefused[] =
    "cannot be derived for non-transparent/non-packed types containing generic parameters "
    "because the padding requirements can't be verified for generic structs: ";

// `want` is the whole output, or for a refusal the message after the derive's name and
// kRefused, up to its first `;`, then ` @ ` and the tokens the error covers.
std::string run(const Case& c) {
  // Any name other than `Pod` runs the NoUninit derive, so a misspelt name is not reported as
  // such.
  const bool pod = std::string(c.derive) == "Pod";
  testing::Expansion e = testing::expand(pod ? derive_pod : derive_no_uninit, c.item);
  // A successful expansion returns its text unchanged, so a row that expects a refusal fails with
  // the generated code in view.
  if (!e.is_error) return e.text;
  const std::string prefix = std::string(c.derive) + " " + kRefused;
  // A message shorter than the prefix also compares unequal, so the substr below never starts past
  // the end. Here the whole message is kept and no tokens are added, which is the form the row
  // `instances of no generics` expects.
  if (e.message.compare(0, prefix.size(), prefix) != 0) return "another message: " + e.message;
  std::string why = e.message.substr(prefix.size());
  // Cuts off the advice that follows the reason, so these rows do not fix its wording; with no `;`
  // find gives npos and the whole reason stays. The row `mixed` ends in `[..]` because the error
  // runs from the `[` to the `]` of `[u32; 2]`, and an error over the single token `T` reads
  // `T..T`.
  return why.substr(0, why.find(';')) + " @ " + e.start_at + ".." + e.end_at;
}

// Expands the whole derive, so an accepted row fixes the order of the parts too: the check of the
// field types, the proof of the runs, the `RunOf` impl and last the trait's impl. A part with
// nothing to prove is absent, as in `only the element`, where both checks drop out.
TEST(GenericLayout, Table) {
  // Some rows matter as pairs. `packed` has `C` with `packed(2)` and is planned as a run, while
  // `rust layout` has `packed(2)` alone and is refused. A macro in an array's length is accepted,
  // while a macro as the field's type is refused. Refusals about the struct's attributes point at
  // its first parameter, those about a field at that field's type.
  const Case cases[] = {
      // Runs of a parameter: the element itself and arrays of it need no proof of their layout
      // (nor of Pod, which the impl's bound on the parameter gives them); markers and derived
      // structs do, in one call, and the struct becomes a run in turn.
      {"run over a parameter", "Pod",
       "#[repr(C)] struct R<T, const N: usize> { a: T, b: [[T; N]; 2], c: PhantomData<T>, d: "
       "Inner<T> }",
       "const _ : () = {# [allow (clippy : : multiple_bound_locations)] fn check < T , const N : "
       "usize > () where T : : : memcraft : : Pod {: : memcraft : : derive : : pod_fields_2 : : < "
       "PhantomData < T > , Inner < T > > () ;}} ; const _ : () = {# [allow "
       "(clippy : : multiple_bound_locations)] fn check < T , const N : usize > () where T : : : "
       "memcraft : : Pod {: : memcraft : : derive : : runs_2 : : < T , PhantomData < T > , Inner < "
       "T > , _ , _ > () ;}} ; unsafe impl < T , const N : usize > : : memcraft : : derive : : "
       "RunOf < T , : : memcraft : : derive : : Derived > for R < T , N > where T : : : memcraft : "
       ": Pod {} unsafe impl < T , const N : usize > : : memcraft : : Pod for R < T , N > where T "
       ": : : memcraft : : Pod {}"},
      {"only the element", "Pod", "#[repr(C)] struct R<T> { a: T, b: T }",
       "unsafe impl < T > : : memcraft : : derive : : RunOf < T , : : memcraft : : derive : : "
       "Derived > for R < T > where T : : : memcraft : : Pod {} unsafe impl < T > : : memcraft : : "
       "Pod for R < T > where T : : : memcraft : : Pod {}"},
      {"a projection", "NoUninit", "#[repr(C)] struct R<P: Tr> { a: P::Base, b: <P as Tr>::Base }",
       "const _ : () = {# [allow (clippy : : multiple_bound_locations)] fn check < P : Tr > () "
       "where P : : : memcraft : : NoUninit {: : memcraft : : derive : : no_uninit_fields_2 : : < "
       "P : : Base , < P as Tr > : : Base > () ;}} ; const _ : () = {# [allow (clippy : : "
       "multiple_bound_locations)] fn check < P : Tr > () where P : : : memcraft : : NoUninit {: : "
       "memcraft : : derive : : runs_1 : : < P : : Base , < P as Tr > : : Base , _ > () ;}} ; "
       "unsafe impl < P : Tr > : : memcraft : : derive : : RunOf < P : : Base , : : memcraft : : "
       "derive : : Derived > for R < P > where P : : : memcraft : : NoUninit {} unsafe impl < P : "
       "Tr > : : memcraft : : NoUninit for R < P > where P : : : memcraft : : NoUninit {}"},
      {"markers only", "Pod", "#[repr(C)] struct R<T> { a: PhantomData<T> }",
       "const _ : () = {# [allow (clippy : : multiple_bound_locations)] fn check < T > () where T "
       ": : : memcraft : : Pod {: : memcraft : : derive : : pod_fields_1 : : < PhantomData < T > > "
       "() ;}} ; const _ : () = {# [allow (clippy : : multiple_bound_locations)] fn check < T > () "
       "where T : : : memcraft : : Pod {: : memcraft : : derive : : runs_1 : : < : : core : : "
       "primitive : : u8 , PhantomData < T > , _ > () ;}} ; unsafe impl < T > : : memcraft : : "
       "derive : : RunOf < : : core : : primitive : : u8 , : : memcraft : : derive : : Derived > "
       "for R < T > where T : : : memcraft : : Pod {} unsafe impl < T > : : memcraft : : Pod for R "
       "< T > where T : : : memcraft : : Pod {}"},
      {"packed", "Pod", "#[repr(C, packed(2))] struct R<T>(T, [T; 3]);",
       "unsafe impl < T > : : memcraft : : derive : : RunOf < T , : : memcraft : : derive : : "
       "Derived > for R < T > where T : : : memcraft : : Pod {} unsafe impl < T > : : memcraft : : "
       "Pod for R < T > where T : : : memcraft : : Pod {}"},
      {"a macro's type as the element's array", "Pod",
       "#[repr(C)] struct R<T> { a: [T; m!()], b: T }",
       "unsafe impl < T > : : memcraft : : derive : : RunOf < T , : : memcraft : : derive : : "
       "Derived > for R < T > where T : : : memcraft : : Pod {} unsafe impl < T > : : memcraft : : "
       "Pod for R < T > where T : : : memcraft : : Pod {}"},
      // Lifetimes only: the ordinary checks with 'static.
      {"lifetimes only", "Pod",
       "#[repr(C)] struct L<'a, 'b: 'a> { a: u32, b: PhantomData<&'a &'b u8> }",
       "const _ : () = : : memcraft : : derive : : pod_no_padding_2 : : < L < 'static , 'static > "
       ", u32 , PhantomData < & 'static & 'static u8 > > (\"a,b\") ; unsafe impl < 'a , 'b : 'a > "
       ": : memcraft : : Pod for L < 'a , 'b > where 'a : 'static , 'b : 'static {}"},
      {"instances", "Pod", "#[repr(C)] #[memcraft(instances(P<u8, u8>))] struct P<A, B>(A, B);",
       "# [allow (unused_mut)] const _ : () = {const fn part < S , F : : : memcraft : : Pod > (_ : "
       "fn (S) - > F) - > : : core : : primitive : : usize {: : core : : mem : : size_of : : < F > "
       "()} # [track_caller] const fn no_padding (holds : : : core : : primitive : : bool , "
       "message : & : : core : : primitive : : str) {if ! holds {: : core : : panic ! (\"{}\" , "
       "message)}} no_padding (: : core : : mem : : size_of : : < P < u8 , u8 > > () = = part (| "
       "mut s : P < u8 , u8 > | s . 0) + part (| mut s : P < u8 , u8 > | s . 1) , "
       "\"derive(Pod) was applied to a type with padding: the instance `P<u8, u8>`\") ;} ; unsafe "
       "impl : : memcraft : : Pod for P < u8 , u8 > {}"},
      // Refusals.
      {"mixed", "Pod", "#[repr(C)] struct M<T> { a: T, b: [u32; 2] }",
       "field `b` is `u32`, not a run of the element type `T` (every field must be `T`, an array "
       "of it, a struct derived as a run of it, or a zero-sized marker) @ [..]"},
      {"two parameters", "NoUninit", "#[repr(C)] struct M<A, B>(A, B);",
       "field `1` is `B`, not a run of the element type `A` (every field must be `A`, an array of "
       "it, a struct derived as a run of it, or a zero-sized marker) @ B..B"},
      {"a reference", "NoUninit", "#[repr(C)] struct M<'a, T> { a: T, b: &'a T }",
       "field `b` is `&'a T`, not a run of the element type `T` (every field must be `T`, an array "
       "of it, a struct derived as a run of it, or a zero-sized marker) @ &..T"},
      {"a macro element", "Pod", "#[repr(C)] struct M<T> { a: T, b: m!(T) }",
       "field `b` is made of a macro's type, which cannot be proved a run of one element type @ "
       "m..)"},
      {"a macro under lifetimes", "Pod", "#[repr(C)] struct M<'a> { a: m!('a) }",
       "a macro's type cannot be checked with `'static` for its lifetimes @ m..)"},
      {"align", "Pod", "#[repr(C, align(8))] struct M<T>(T);",
       "#[repr(align(N))] leaves padding after the fields of some instances @ T..T"},
      {"rust layout", "NoUninit", "#[repr(packed(2))] struct M<T>(T);",
       "a run of one element type is free of padding only under #[repr(C)] @ T..T"},
      {"crate path", "Pod", "#[repr(C)] #[memcraft(crate = \"x\")] struct M<T>(T);",
       "under #[memcraft(crate = \"...\")] the runtime's layout traits that prove a run of one "
       "element type are out of reach @ T..T"},
      {"instances of no generics", "Pod", "#[repr(C)] #[memcraft(instances(M))] struct M(u8);",
       "another message: `instances(...)` lists the layouts of a generic struct"},
  };
  // EXPECT_EQ does not stop the test, so one failing row hides no later one, and the name tells
  // which row it was. run() returns a std::string, so the comparison is by content and not by
  // pointer.
  for (const Case& c : cases) EXPECT_EQ(run(c), c.expected) << c.name;
}

// These errors concern the form of the `instances` attribute itself and do not start with
// kRefused. run() would turn them into `another message: ...` and drop the tokens they cover, so
// this test builds its own text from the expansion.
TEST(GenericLayout, MalformedInstances) {
  // The part after ` @ ` shows where each error lands: on the closing `)` when the list is
  // missing, on the opening `(` when it is empty, on the stray `5` between instances, and over all
  // of `Q<u8>`, from `Q` to `>`, when the type is not the struct itself.
  const Case cases[] = {
      {"no list", "Pod", "#[repr(C)] #[memcraft(instances)] struct P<A>(A);",
       "unexpected end of input, expected the instances in parentheses: `instances(Type, ...)` @ "
       ")..)"},
      {"empty", "Pod", "#[repr(C)] #[memcraft(instances())] struct P<A>(A);",
       "`instances(...)` lists no type: write `instances(Type, ...)` @ (..("},
      {"not a type", "Pod", "#[repr(C)] #[memcraft(instances(P<u8> 5))] struct P<A>(A);",
       "expected `,` between the instances @ 5..5"},
      {"another type", "Pod", "#[repr(C)] #[memcraft(instances(Q<u8>))] struct P<A>(A);",
       "an instance must be `P<...>`, this struct with its generic arguments @ Q..>"},
  };
  for (const Case& c : cases) {
    // The first letter is enough to tell `Pod` from `NoUninit`.
    testing::Expansion e =
        testing::expand(c.derive[0] == 'P' ? derive_pod : derive_no_uninit, c.item);
    // The message is compared whole, with nothing cut at a `;`, so these rows fix its full wording
    // along with the first and last token it covers.
    EXPECT_EQ(e.message + " @ " + e.start_at + ".." + e.end_at, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace memcraft
