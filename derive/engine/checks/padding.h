// The compile-time assertions that a struct, one variant of an enum, or a fieldless enum has no
// padding.
#pragma once

#include "layout/repr.h"
#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

// What the assertion also requires of every part's type: nothing, or `Pod` or `NoUninit`, so
// that one assertion is also the check of the fields.
enum class PartsBound { None, Pod, NoUninit };

// `const _: () = #crate::derive::no_padding_N::<#name, Part1, ..., PartN>(#message, #names);`
// for one to 16 parts, the parts being the fields, after the tag for an enum variant (its
// integer type, or for `#[repr(C)]` `[::core::primitive::u8; #name::__MEMCRAFT_TAG_SIZE]`, which
// needs the items `generate_assert_variants_no_padding` puts before its assertions). With a
// bound the helper is `pod_no_padding_N` or `no_uninit_no_padding_N` and says its derive's
// message itself. No parts, or more than 16, go to `#crate::derive::check_parts::<#name>(
// #message, #names, &[...])` with the parts' layouts in chunks of 16 (`parts_N::<...>()`, or
// `pod_parts_N`, `no_uninit_parts_N`). The message is "derive(#for_trait) was applied to a type
// with padding"; the runtime adds where the first gap is, from `#names` (the fields' names, and
// a variant's name before them).
//
// With a crate path of the user's, only `::core` and the trait path are named: the fields are
// bounded by a local `assert_impl`, a struct's gaps found with `::core::mem::offset_of!` (one
// assertion per field, naming it), and a variant compared with the sum of its parts' sizes.
Result<TokenStream> generate_assert_no_padding(const DeriveItem& item, const Variant* variant,
                                               const char* for_trait, TokenSlice crate_path,
                                               PartsBound bound = PartsBound::None);

// The assertions of every variant of an enum, in one constant, the tag computed once, and before
// them, for a `#[repr(C)]` enum, `const _: () = { #discriminant_enum impl #name { #[doc(hidden)]
// const
// __MEMCRAFT_TAG_SIZE: ::core::primitive::usize = ::core::mem::size_of::<#nameDiscriminant>(); }
// };`. The discriminant enum has a block of its own so that no field type in a variant's
// assertion can name it (a type of the user's of that name would otherwise mean the tag there).
// `repr` is the item's, as the driver read it.
Result<TokenStream> generate_assert_variants_no_padding(const DeriveItem& item,
                                                        const Representation& repr,
                                                        const char* for_trait,
                                                        TokenSlice crate_path,
                                                        PartsBound bound = PartsBound::None);

// The same assertion with `#nameDiscriminant` as the only part: a fieldless enum is as large as
// its tag (an alignment beyond the tag's leaves padding bytes after it).
TokenStream generate_assert_enum_is_its_tag(const DeriveItem& item, const char* for_trait,
                                            TokenSlice crate_path);

}  // namespace memcraft
