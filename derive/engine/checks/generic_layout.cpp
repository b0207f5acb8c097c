/*
 * Decides how a generic struct is shown to have no padding and writes the Rust code that makes the
 * compiler confirm it. plan_generic_layout sorts the item into one kind of GenericLayout or
 * returns a SpannedError; generate_run_proof and generate_instance_checks turn that plan into
 * tokens, and generic_layout_impl_parts supplies what the trait's own impl needs. Planning sees
 * tokens and no types, so it refuses what the spelling already rules out or hides and leaves
 * doubtful fields to the generated checks. The plan has to come first, since the generators read
 * its element, run_fields and instances.
 */
#include "checks/generic_layout.h"

#include <utility>

#include "base/text.h"
#include "driver/crate_path.h"
#include "driver/instances.h"
#include "layout/packing.h"
#include "layout/shape.h"
#include "syntax/fresh_name.h"
#include "syntax/generics.h"
#include "syntax/self_mentions.h"
#include "tokens/literal.h"
#include "tokens/print.h"
#include "tokens/quote.h"

namespace memcraft {
namespace {

// As many fields as one `runs_N` helper of the runtime takes.
constexpr std::size_t kRunsPerCall = 8;

// Equality of spelling, not of type: spans and punctuation spacing are ignored, so `T` matches `T`
// anywhere, while `P::Base` and `<P as Tr>::Base` differ and need the compiler's proof.
bool same_tokens(TokenSlice a, TokenSlice b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const TokenTree& x = a[i];
    const TokenTree& y = b[i];
    if (x.kind != y.kind) return false;
    switch (x.kind) {
      case TokenKind::Group:
        if (x.delimiter != y.delimiter || !same_tokens(x.stream, y.stream)) return false;
        break;
      case TokenKind::Punct:
        if (x.ch != y.ch) return false;
        break;
      default:
        if (x.text != y.text) return false;
    }
  }
  return true;
}

// `[[T; N]; 2]` gives `T`. A type that is no array comes back as the same slice, which
// pod_types_to_check relies on when it compares data pointers.
TokenSlice element_of(TokenSlice ty) { return get_array_element(ty); }

// Const parameters do not count, so the `N` of `const N: usize` is no match.
bool is_type_param(const DeriveItem& item, const TokenTree& t) {
  if (!t.is_ident()) return false;
  for (const GenericParam& p : item.generics.params)
    if (p.kind == GenericParamKind::Type && p.name.size() == 1 && p.name[0].is_ident(t.text))
      return true;
  return false;
}

bool is_primitive(const TokenTree& t) {
  static const char* const kPrimitives[] = {"u8",  "u16", "u32",  "u64",  "u128", "usize",
                                            "i8",  "i16", "i32",  "i64",  "i128", "isize",
                                            "f32", "f64", "bool", "char", "str"};
  if (!t.is_ident()) return false;
  for (const char* p : kPrimitives)
    if (t.text == p) return true;
  return false;
}

// What an element's tokens look like; only a guess, which the compiler's proof settles.
enum class Look {
  Scalar,      // a type parameter or a primitive
  Projection,  // `P::Base`, `<P as Tr>::Base`: maybe the element written another way
  Foreign,     // a reference, pointer, fn pointer, tuple, slice, trait object: never a run
  Marker,      // `PhantomData<..>`, `PhantomPinned` or `()` by name
  Composite,   // any other path: a derived struct, an alias, a concrete type
};

// The order of the tests matters: `()` must be caught as a marker before any parenthesis group
// counts as Foreign. In plan_homogeneous a Scalar or Projection is preferred as the element, and a
// Scalar or Foreign that differs from the element is refused.
Look look_of(const DeriveItem& item, TokenSlice x) {
  if (x.empty()) return Look::Foreign;
  const TokenTree& first = x[0];
  if (x.size() == 1 && first.is_group(Delimiter::Parenthesis) && first.stream.empty())
    return Look::Marker;
  if (first.is_punct('<')) return Look::Projection;
  if (x.size() == 1 && (is_type_param(item, first) || is_primitive(first))) return Look::Scalar;
  // `T::Base` is the tokens `T`, `:`, `:`, `Base`, so a `:` right after a parameter marks a
  // projection.
  if (is_type_param(item, first) && x.size() > 2 && x[1].is_punct(':')) return Look::Projection;
  if (first.is_punct('&') || first.is_punct('*') || first.is_punct('_') || first.is_punct('!') ||
      first.is_group(Delimiter::Parenthesis) || first.is_group(Delimiter::Bracket) ||
      first.is_ident("fn") || first.is_ident("dyn") || first.is_ident("impl") ||
      first.is_ident("unsafe") || first.is_ident("extern") || first.is_ident("for"))
    return Look::Foreign;
  if (x.back().is_ident("PhantomPinned")) return Look::Marker;
  // Looks at every position, so a path in front, as in `core::marker::PhantomData<T>`, does not
  // hide the marker.
  for (std::size_t i = 0; i + 1 < x.size(); ++i)
    if (x[i].is_ident("PhantomData") && x[i + 1].is_punct('<') && x.back().is_punct('>'))
      return Look::Marker;
  return Look::Composite;
}

// Tokens as a reader writes them: a space only between two words and after a comma.
void append_compact(Text& out, TokenSlice tokens) {
  bool word_before = false;
  for (const TokenTree& t : tokens) {
    const bool word = t.is_ident() || t.is_literal();
    // `&'a T` gets its one space between `a` and `T`; without it the two words would run together
    // as `aT`.
    if (word && word_before) out += " ";
    word_before = word;
    if (t.is_group()) {
      const char* open = t.delimiter == Delimiter::Parenthesis ? "("
                         : t.delimiter == Delimiter::Bracket   ? "["
                         : t.delimiter == Delimiter::Brace     ? "{ "
                                                               : "";
      const char* close = t.delimiter == Delimiter::Parenthesis ? ")"
                          : t.delimiter == Delimiter::Bracket   ? "]"
                          : t.delimiter == Delimiter::Brace     ? " }"
                                                                : "";
      out += open;
      append_compact(out, t.stream);
      out += close;
    } else if (t.is_punct()) {
      out += t.ch;
      if (t.ch == ',' || t.ch == ';') out += " ";
    } else {
      out += to_string(t);
    }
  }
}

Text compact(TokenSlice tokens) {
  Text out;
  append_compact(out, tokens);
  return out;
}

// Goes by the `!` of `m!(..)`. Callers refuse on it because the tokens of a macro call do not show
// which type it yields.
bool holds_macro(TokenSlice tokens) {
  return any_token(tokens, [](const TokenTree& t) { return t.is_punct('!'); });
}

// A field `r#type` shows as `type`, and the second field of a tuple struct as `1`.
Text field_label(const Fields& fields, std::size_t i) {
  const Field& f = fields.fields[i];
  return f.name ? Text(without_raw_prefix(f.name->text)) : decimal_text(i);
}

// The wording before `why` is repeated in generic_layout_test.cpp, which also cuts the message at
// its first `;`, so a reason with a `;` of its own would be cut short there.
Text refusal(const char* trait_name, const Text& why) {
  return Text(trait_name) +
         " cannot be derived for non-transparent/non-packed types containing generic parameters "
         "because the padding requirements can't be verified for generic structs: " +
         why +
         "; make it #[repr(C, packed)], list its layouts with #[memcraft(instances(...))], or "
         "write a concrete struct";
}

// Points at the first parameter, so the list must not be empty; plan_generic_layout returns for an
// empty list before any call to this.
SpannedError refuse_at_params(const DeriveItem& item, const char* trait_name, const Text& why) {
  return SpannedError::over(item.generics.params.front().tokens, refusal(trait_name, why));
}

// `'a` (a joint `'` and an identifier) that names one of the item's lifetime parameters.
bool is_lifetime_param_at(const DeriveItem& item, TokenSlice s, std::size_t i) {
  // The bounds test comes before the look at the next token, so an apostrophe at the end of the
  // slice is simply no match. `'static` is not among the parameters and stays as written.
  if (!s[i].is_punct('\'') || i + 1 >= s.size() || !s[i + 1].is_ident()) return false;
  for (const GenericParam& p : item.generics.params)
    if (p.kind == GenericParamKind::Lifetime && p.name.size() == 2 &&
        p.name[1].is_ident(s[i + 1].text))
      return true;
  return false;
}

// `tokens` with every lifetime parameter replaced by `'static` (its spans kept).
TokenStream with_static_lifetimes(const DeriveItem& item, TokenSlice tokens) {
  TokenStream out;
  out.reserve(tokens.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& t = tokens[i];
    if (t.is_group()) {
      out.push_back(TokenTree::group(t.delimiter, with_static_lifetimes(item, t.stream), t.span,
                                     t.open, t.close));
    } else if (is_lifetime_param_at(item, tokens, i)) {
      out.push_back(t);
      // The apostrophe was copied as it is; only the name behind it changes, and the extra step of
      // `i` skips the old name, which would otherwise follow `static` as a stray word.
      out.push_back(TokenTree::ident("static", tokens[i + 1].span));
      ++i;
    } else {
      out.push_back(t);
    }
  }
  return out;
}

// Edits a copy, so the caller's item keeps its own lifetimes. Valid only when each parameter is a
// lifetime, as plan_generic_layout has checked, because one `'static` is written per parameter.
Result<GenericLayout> plan_lifetimes_only(const DeriveItem& item, const char* trait_name) {
  DeriveItem concrete = item;
  for (Field& f : concrete.fields.fields) {
    // A macro would be handed `'static` where the item hands it `'a`, and may expand to
    // another type.
    if (holds_macro(f.ty))
      return SpannedError::over(f.ty,
                                refusal(trait_name,
                                        "a macro's type cannot be checked with `'static` for its "
                                        "lifetimes; write the type out"));
    // `Self` goes first: what replaces it may name the item's lifetimes, and the next step must
    // still see those to make them `'static`.
    f.ty = frozen(replace_self(f.ty, item));
    f.ty = frozen(with_static_lifetimes(item, f.ty));
  }
  // Named as `#name<'static, ...>`, as one type.
  TokenStream self_ty;
  self_ty.push_back(item.name);
  self_ty.push_back(TokenTree::punct('<'));
  for (std::size_t i = 0; i < item.generics.params.size(); ++i) {
    if (i) self_ty.push_back(TokenTree::punct(','));
    self_ty.push_back(TokenTree::punct('\'', Spacing::Joint));
    self_ty.push_back(TokenTree::ident("static"));
  }
  self_ty.push_back(TokenTree::punct('>'));
  // An item's name is a single token tree, so `L<'static, 'static>` is wrapped in a group without
  // delimiters to fit where a plain name stands.
  concrete.name = TokenTree::group(Delimiter::None, std::move(self_ty), item.name.span);
  // The arguments now sit in the name; parameters left here would make the copy generic again.
  concrete.generics = Generics{};
  GenericLayout layout;
  layout.kind = GenericLayoutKind::LifetimesOnly;
  layout.concrete = std::move(concrete);
  return layout;
}

// elements[i] and looks[i] belong to field i. Arrays are stripped first, so `[T; 3]` beside `T`
// counts as the same element.
Result<GenericLayout> plan_homogeneous(const DeriveItem& item, const char* trait_name) {
  const Fields& fields = item.fields;
  Vec<TokenSlice> elements;
  Vec<Look> looks;
  for (const Field& f : fields.fields) {
    elements.push_back(element_of(f.ty));
    looks.push_back(look_of(item, elements.back()));
  }
  // The element: the first that looks like a scalar or a projection, else the first that is
  // no marker; a struct of markers only is a run of bytes.
  Option<std::size_t> chosen;
  // With fields `PhantomData<T>`, `Inner<T>` and `[T; 2]` the looks are Marker, Composite and
  // Scalar, so this loop picks index 2 and the element is `T`. Without the last field the second
  // loop picks index 1, `Inner<T>`.
  for (std::size_t i = 0; i < elements.size() && !chosen; ++i)
    if (looks[i] == Look::Scalar || looks[i] == Look::Projection) chosen = i;
  for (std::size_t i = 0; i < elements.size() && !chosen; ++i)
    if (looks[i] != Look::Marker) chosen = i;
  GenericLayout layout;
  layout.kind = GenericLayoutKind::Homogeneous;
  TokenSlice element;
  if (chosen) {
    // `element` keeps the spelling of the field for same_tokens and the messages, while the layout
    // gets the form without `Self`, which can also stand outside an impl.
    element = elements[*chosen];
    layout.element = replace_self(element, item);
  } else {
    layout.element = quote("::core::primitive::u8");
  }
  const Text element_text = chosen ? compact(element) : Text("u8");
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const Field& f = fields.fields[i];
    // Tests the element and not the whole type, so a macro in an array length, as in `[T; m!()]`,
    // passes. It must come before the comparison: a macro's type can itself be the chosen element
    // and would then match itself.
    if (holds_macro(elements[i])) {
      return SpannedError::over(
          f.ty, refusal(trait_name, "field `" + field_label(fields, i) +
                                        "` is made of a macro's type, which cannot be proved a "
                                        "run of one element type"));
    }
    if (chosen && same_tokens(elements[i], element)) continue;
    // `[u32; 2]` beside `T` ends here, with the error over the whole field type. Projections,
    // markers and composites may still be runs, so they go on to run_fields for the compiler to
    // judge.
    if (looks[i] == Look::Scalar || looks[i] == Look::Foreign) {
      return SpannedError::over(
          f.ty,
          refusal(trait_name, "field `" + field_label(fields, i) + "` is `" + compact(elements[i]) +
                                  "`, not a run of the element type `" + element_text +
                                  "` (every field must be `" + element_text +
                                  "`, an array of it, a struct derived as a run of it, or "
                                  "a zero-sized marker)"));
    }
    layout.run_fields.push_back(replace_self(f.ty, item));
  }
  return layout;
}

}  // namespace

Result<GenericLayout> plan_generic_layout(const DeriveItem& item, const Representation& repr,
                                          const Vec<TokenSlice>& instances, TokenSlice crate_path,
                                          const char* trait_name) {
  // Listed instances win over the rules below, so a packed struct, or one with lifetimes only,
  // also gets a check for each listed type.
  if (!instances.empty()) {
    if (item.kind != ItemKind::Struct || item.generics.params.empty()) {
      return SpannedError::over(instances.front(),
                                "`instances(...)` lists the layouts of a generic struct");
    }
    GenericLayout layout;
    layout.kind = GenericLayoutKind::Instances;
    layout.instances = instances;
    return layout;
  }
  // A default GenericLayout is of the Ordinary kind. `packed(2)` is not completely packed and can
  // still leave gaps, so such a struct goes on to the rules below.
  if (item.generics.params.empty() || is_completely_packed(repr) || item.kind != ItemKind::Struct)
    return GenericLayout{};
  // One type or const parameter is enough to leave this path, so `L<'a, const N: usize>` is
  // planned as a run. An empty list, for which `true` would be wrong, has already returned.
  bool lifetimes_only = true;
  for (const GenericParam& p : item.generics.params)
    if (p.kind != GenericParamKind::Lifetime) lifetimes_only = false;
  if (lifetimes_only) return plan_lifetimes_only(item, trait_name);
  // Without `C` Rust may choose the order and padding of fields, so equal elements prove nothing.
  // Structs with lifetimes only have returned before this, as their checks name a concrete type.
  if (repr.repr.kind != ReprKind::C)
    return refuse_at_params(item, trait_name,
                            "a run of one element type is free of padding only under #[repr(C)]");
  // With `align(8)` and `T` = `u8`, `M<T>(T)` holds 1 byte in a size of 8, which leaves 7 bytes of
  // padding.
  if (repr.align)
    return refuse_at_params(item, trait_name,
                            "#[repr(align(N))] leaves padding after the fields of some instances");
  if (!is_default_crate_path(crate_path)) {
    return refuse_at_params(item, trait_name,
                            "under #[memcraft(crate = \"...\")] the runtime's layout traits that "
                            "prove a run of one element type are out of reach");
  }
  return plan_homogeneous(item, trait_name);
}

// The pointers lead into item.fields, so they hold only while the item lives and its fields stay
// in place.
Vec<const TokenSlice*> pod_types_to_check(const DeriveItem& item) {
  Vec<const TokenSlice*> out;
  for (const Field& f : item.fields.fields) {
    TokenSlice element = element_of(f.ty);
    // The data pointers differ once an array has been stripped, so `[T; 4]` is left out while a
    // bare `T` stays in. If params_have_trait is false, no bound vouches for `T` and its arrays
    // stay in too.
    const bool bounded_array = item.generics.params_have_trait && element.size() == 1 &&
                               is_type_param(item, element[0]) && element.data() != f.ty.data();
    if (!bounded_array) out.push_back(&f.ty);
  }
  return out;
}

TokenStream generate_run_proof(const DeriveItem& item, const GenericLayout& layout,
                               TokenSlice crate_path) {
  TokenStream out;
  if (!layout.run_fields.empty()) {
    TokenStream calls;
    const TokenTree inferred = TokenTree::ident("_");
    // Ten fields give `runs_8` for the first eight and `runs_2` for the rest. `n` is at least 1,
    // because the loop ends once `at` reaches the size.
    for (std::size_t at = 0; at < layout.run_fields.size(); at += kRunsPerCall) {
      const std::size_t left = layout.run_fields.size() - at;
      const std::size_t n = left < kRunsPerCall ? left : kRunsPerCall;
      Vec<TokenStream> chunk;
      Vec<TokenStream> holes;
      for (std::size_t i = 0; i < n; ++i) {
        chunk.push_back(layout.run_fields[at + i]);
        // One `_` per field lets the compiler infer the second argument of that field's `RunOf`.
        holes.push_back(single(inferred));
      }
      quote_into(calls, "#crate::derive::#helper::< #element, #( #ty ),* , #( #hole ),* >();",
                 {{"crate", crate_path},
                  {"helper", numbered_helper("runs_", n)},
                  {"element", layout.element},
                  {"ty", chunk},
                  {"hole", holes}});
    }
    // Nothing calls `check`; the compiler type checks its body under the where clause, so a field
    // that is no run fails at the definition. The unnamed constant keeps the name `check` local,
    // and `Self` is replaced because a free function has none.
    quote_into(out,
               "const _: () = { #[allow(clippy::multiple_bound_locations)] fn check "
               "#impl_generics () #where_clause { #calls } };",
               {{"impl_generics", replace_self(impl_generics(item.generics), item)},
                {"where_clause", replace_self(where_clause(item.generics.where_clause), item)},
                {"calls", calls}});
  }
  // This impl is written even when no field needed a proof, since it is what lets the struct be a
  // field of another run.
  GenericsForms forms = print_generics(item.generics);
  quote_into(out,
             "unsafe impl #impl_generics #crate::derive::RunOf< #element, "
             "#crate::derive::Derived> for #name #ty_generics #where_clause {}",
             {{"impl_generics", forms.impl_generics},
              {"crate", crate_path},
              {"element", layout.element},
              {"name", item.name},
              {"ty_generics", forms.ty_generics},
              {"where_clause", forms.where_clause}});
  return out;
}

// The check's tokens take the instance's span, so that the compiler's errors point at it in the
// attribute (a padded one fails in `no_padding`, which reports its caller's span); the segments of
// paths and their `::` keep theirs (a `::core` spanned in a 2015 crate would name the crate root's
// `core`).
TokenStream at_instance(TokenSlice tokens, SpanId span) {
  TokenStream out;
  out.reserve(tokens.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& t = tokens[i];
    TokenTree copy = t;
    // A neighbouring `:` is the whole test, so a parameter name before its type, such as `holds`,
    // counts as in a path and keeps its span too.
    const bool in_path = (i > 0 && tokens[i - 1].is_punct(':')) ||
                         (i + 1 < tokens.size() && tokens[i + 1].is_punct(':'));
    if (t.is_group()) {
      copy = TokenTree::group(t.delimiter, at_instance(t.stream, span), span, span, span);
    } else if (t.span == kCallSite && !t.is_punct(':') && !(t.is_ident() && in_path)) {
      // Reached only by tokens still at the call site; names and types copied from the input keep
      // the spans they came with.
      copy.span = span;
      copy.from_input = false;
    }
    out.push_back(copy);
  }
  return out;
}

TokenStream generate_instance_checks(const DeriveItem& item, const GenericLayout& layout,
                                     const char* trait_name, TokenSlice trait_path) {
  TokenStream out;
  const Fields& fields = item.fields;
  for (TokenSlice instance : layout.instances) {
    // Needs an instance of at least one token.
    const SpanId span = instance.front().first_span();
    Vec<TokenStream> parts;
    for (std::size_t i = 0; i < fields.fields.size(); ++i) {
      const Field& f = fields.fields[i];
      TokenStream access = f.name ? single(*f.name) : single(integer_token(i128(i)));
      // The closure captures nothing, so it coerces to `fn(S) -> F`; the compiler reads `F` off
      // the field access, and the bound on `F` in `part` then demands the trait of that field.
      parts.push_back(quote("part(|mut s: #instance| s.#access)",
                            {{"instance", instance}, {"access", access}}));
    }
    // With no fields the sum would be empty and leave `==` without a right side; `0` asks for a
    // size of 0 instead.
    if (parts.empty()) parts.push_back(quote("0"));
    Text message = "derive(" + Text(trait_name) + ") was applied to a type with padding: the " +
                   "instance `" + compact(instance) + "`";
    // For `P<u8, u8>` this compares 2 with 1 + 1. A `#[repr(C)]` `P<u8, u32>` has size 8 against 1
    // + 4 = 5, so `no_padding` panics while the constant is evaluated and the build stops. Each
    // instance has its own constant, so the helper names do not clash.
    TokenStream check = quote(
        "#[allow(unused_mut)] const _: () = { const fn part<S, F: #trait_path>(_: fn(S) -> F) -> "
        "::core::primitive::usize { ::core::mem::size_of::<F>() } #[track_caller] const fn "
        "no_padding(holds: ::core::primitive::bool, message: &::core::primitive::str) { if !holds "
        "{ ::core::panic!(\"{}\", message) } } no_padding(::core::mem::size_of::< #instance >() "
        "== #( #part )+*, #message); };",
        {{"trait_path", trait_path},
         {"instance", instance},
         {"part", parts},
         {"message", string_token(message)}});
    extend(out, at_instance(flatten(check), span));
  }
  return out;
}

Result<ImplParts> generic_layout_impl_parts(const DeriveItem& item,
                                            const Vec<TokenSlice>& instances,
                                            TokenSlice trait_path) {
  ImplParts parts;
  if (!instances.empty()) {
    // The listed types are concrete, so each impl stands without generics or predicates, and the
    // early return skips the lifetimes.
    parts.replaces_impl = true;
    for (TokenSlice instance : instances)
      quote_into(parts.items, "unsafe impl #trait_path for #instance {}",
                 {{"trait_path", trait_path}, {"instance", instance}});
    return parts;
  }
  // Runs for an item with type parameters as well: `M<'a, T>` gets `'a: 'static` and nothing for
  // `T`.
  for (const GenericParam& p : item.generics.params)
    if (p.kind == GenericParamKind::Lifetime)
      parts.impl_predicates.push_back(quote("#lifetime: 'static", {{"lifetime", p.name}}));
  return parts;
}

}  // namespace memcraft
