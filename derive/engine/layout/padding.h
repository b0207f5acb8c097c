// The compile-time assertions that a struct, one variant of an enum, or a fieldless enum has no
// padding.
#pragma once

#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

// What the assertion also requires of every part's type: nothing, or `Pod` or `NoUninit`, so
// that a struct's one assertion is also the check of its fields (see the runtime's helpers).
enum class PartsBound { None, Pod, NoUninit };

// `const _: () = #crate::__assert_no_padding_N::<#name, Part1, ..., PartN>(#message);` for one to
// 16 parts, the parts being the fields, after the tag for an enum variant (its integer type, or
// for `#[repr(C)]` `[::core::primitive::u8; #name::__MEMCRAFT_TAG_SIZE]`, which needs the items
// `generate_assert_variants_no_padding` puts before its assertions); past 16,
// `#crate::__assert_no_padding(::core::mem::size_of::<#name>() == #sum, #message)` with `#sum`
// `#crate::__sum_of_sizes(&[...])` over the parts' `#crate::__size_sum_N::<...>()` in chunks of
// 16 (and `0` for no parts). The message is "derive(#for_trait) was applied to a type with
// padding", followed by ": in variant `V`" for a variant. With a bound, the helpers are
// `__assert_pod_N` and `__pod_size_sum_N`, or `__assert_no_uninit_N` and
// `__no_uninit_size_sum_N`, and `__assert_pod_N` and `__assert_no_uninit_N` take no message
// (theirs is their derive's).
Result<TokenStream> generate_assert_no_padding(const DeriveItem& item, const Variant* variant,
                                               const char* for_trait, TokenSlice crate_path,
                                               PartsBound bound = PartsBound::None);

// The assertions of every variant of an enum, the tag computed once, and before them, for a
// `#[repr(C)]` enum, `const _: () = { #discriminant_enum impl #name { #[doc(hidden)] const
// __MEMCRAFT_TAG_SIZE: ::core::primitive::usize = ::core::mem::size_of::<#nameDiscriminant>(); }
// };`. The discriminant enum has a block of its own so that no field type in a variant's
// assertion can name it (a type of the user's of that name would otherwise mean the tag there).
Result<TokenStream> generate_assert_variants_no_padding(const DeriveItem& item,
                                                        const char* for_trait,
                                                        TokenSlice crate_path);

// The same assertion with `#nameDiscriminant` as the only part: a fieldless enum is as large as
// its tag (an alignment beyond the tag's leaves padding bytes after it).
TokenStream generate_assert_enum_is_its_tag(const DeriveItem& item, const char* for_trait,
                                            TokenSlice crate_path);

}  // namespace memcraft
