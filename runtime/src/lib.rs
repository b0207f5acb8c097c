//! Safe casting between plain-data types.
//!
//! `memcraft` replaces hand-written `transmute`s and pointer casts with functions whose
//! trait bounds say when a reinterpretation is sound, and with derives (feature `derive`)
//! that prove a type's layout at compile time before implementing those traits.
//!
//! # Quick start
//!
//! ```toml
//! [dependencies]
//! memcraft = { version = "0.1", features = ["derive"] }
//! ```
//!
#![cfg_attr(feature = "derive", doc = "```")]
#![cfg_attr(not(feature = "derive"), doc = "```ignore")]
//! use memcraft::{Pod, Zeroable};
//!
//! #[derive(Clone, Copy, Pod, Zeroable)]
//! #[repr(C)]
//! struct Vertex {
//!     pos: [f32; 3],
//!     uv: [f32; 2],
//! }
//!
//! let vertices = [Vertex { pos: [1.0, 2.0, 3.0], uv: [0.0, 1.0] }; 2];
//! let bytes: &[u8] = memcraft::cast_slice(&vertices);
//! assert_eq!(bytes.len(), 2 * 20);
//!
//! let floats: &[f32] = memcraft::cast_slice(&vertices);
//! assert_eq!(floats[5..8], [1.0, 2.0, 3.0]);
//! ```
//!
//! Without the derives, the traits are implemented by hand, with the layout argument
//! written in the `SAFETY` comment:
//!
//! ```
//! use memcraft::{Pod, Zeroable};
//!
//! #[derive(Clone, Copy, Debug, PartialEq)]
//! #[repr(C)]
//! struct Rgba([u8; 4]);
//!
//! // SAFETY: `#[repr(C)]` around a byte array: no padding, every bit pattern valid.
//! unsafe impl Zeroable for Rgba {}
//! unsafe impl Pod for Rgba {}
//!
//! let pixels: &[Rgba] = memcraft::cast_slice(&[255u8, 0, 0, 255, 0, 255, 0, 255]);
//! assert_eq!(pixels, [Rgba([255, 0, 0, 255]), Rgba([0, 255, 0, 255])]);
//! ```
//!
//! # The traits
//!
//! | trait | promise | lets you |
//! |---|---|---|
//! | [`Zeroable`] | all-zero bytes are a valid value | [`zeroed`], and `zeroed_box` / `zeroed_vec` |
//! | [`NoUninit`] | no value has uninitialised (padding) bytes | view values as bytes: the input of every cast |
//! | [`AnyBitPattern`] | every bit pattern is a valid value | make values from bytes: the output of every cast |
//! | [`Pod`] | both of the above (and zeroable) | everything; implies `NoUninit` and `AnyBitPattern` |
//! | [`CheckedBitPattern`] | validity can be tested at run time | the casts of [`checked`] |
//! | [`TransparentWrapper`] | a newtype with the layout of what it wraps | wrap and peel values, references and slices |
//! | [`Contiguous`] | the values are one range of integers | convert to and from that integer |
//!
//! # The casts
//!
//! Every fallible function has a `try_` form that returns [`CastError`] and a panicking
//! form whose message names the function and the error. Sizes and lengths are checked
//! before addresses; zero-sized types and empty slices never divide by zero and never fail
//! on alignment (an empty slice always casts to an empty slice).
//!
//! - Bytes: [`bytes_of`], [`bytes_of_mut`], [`from_bytes`], [`from_bytes_mut`], and
//!   [`read_from_bytes`] for input at any address.
//! - Values and references: [`cast`], [`cast_ref`], [`cast_mut`].
//! - Slices: [`cast_slice`], [`cast_slice_mut`].
//! - Binary data, a value at the front or the back of a buffer and the rest given back:
//!   [`from_prefix`], [`from_suffix`] and their `_mut` forms, [`read_from_prefix`] and
//!   [`read_from_suffix`] for input at any address, [`slice_from_prefix`] for `count`
//!   elements; and the other way, [`write_to`] (exactly the value's size) and
//!   [`write_to_prefix`] (the rest given back to write what follows).
//! - Zeroes: [`zeroed`], [`fill_zeroes`].
//! - Owned (feature `alloc`): `zeroed_box`, `zeroed_slice_box`, `zeroed_vec`,
//!   `zeroed_extend`, `cast_box`, `cast_slice_box` and `cast_vec`, each fallible one with its
//!   `try_` form (the casts return the input beside the error; the zeroed allocations report
//!   [`SizeOverflow`](CastError::SizeOverflow) and
//!   [`AllocationFailed`](CastError::AllocationFailed)), and `collect_vec`, which copies
//!   bytes at any address into a vector of aligned elements.
//! - Streams (feature `std`): `read_from_io` and `write_to_io`, over any `std::io::Read` and
//!   `std::io::Write`.
//! - Validating casts into [`CheckedBitPattern`] types: the module [`checked`], with a twin
//!   of every function above that makes values from bytes.
//!
//! # Features
//!
//! - `derive`: the nine derives, re-exported under the names of their traits (`Pod`,
//!   `AnyBitPattern`, `Zeroable`, `NoUninit`, `CheckedBitPattern`, `TransparentWrapper`,
//!   `Contiguous`) and `ByteEq` / `ByteHash` (equality and hashing by bytes).
//! - `alloc`: the owned forms, and `Zeroable` for `Option<Box<T>>`.
//! - `std`: `alloc`, the stream reads and writes, and `std::error::Error` for [`CastError`].
//!
//! The crate is `no_std` and has no dependencies besides the derive crate.

#![no_std]
#![cfg_attr(docsrs, feature(doc_cfg))]
#![deny(missing_docs)]
#![deny(unsafe_op_in_unsafe_fn)]

#[cfg(feature = "alloc")]
extern crate alloc;
#[cfg(feature = "std")]
extern crate std;

mod any_bit_pattern;
mod cast;
pub mod checked;
mod checked_bit_pattern;
mod contiguous;
#[doc(hidden)]
pub mod derive;
mod error;
mod impls;
#[cfg(feature = "std")]
mod io;
mod layout;
mod no_uninit;
#[cfg(feature = "alloc")]
mod owned;
mod pod;
mod prefix;
mod transparent;
mod zeroable;

pub use any_bit_pattern::AnyBitPattern;
pub use cast::{
    bytes_of, bytes_of_mut, cast, cast_mut, cast_ref, cast_slice, cast_slice_mut, fill_zeroes,
    from_bytes, from_bytes_mut, read_from_bytes, try_cast, try_cast_mut, try_cast_ref,
    try_cast_slice, try_cast_slice_mut, try_from_bytes, try_from_bytes_mut, try_read_from_bytes,
    zeroed,
};
pub use checked_bit_pattern::CheckedBitPattern;
pub use contiguous::Contiguous;
pub use error::CastError;
#[cfg(feature = "std")]
pub use io::{read_from_io, write_to_io};
pub use no_uninit::NoUninit;
#[cfg(feature = "alloc")]
pub use owned::{
    cast_box, cast_slice_box, cast_vec, collect_vec, try_cast_box, try_cast_slice_box,
    try_cast_vec, try_collect_vec, try_zeroed_box, try_zeroed_extend, try_zeroed_slice_box,
    try_zeroed_vec, zeroed_box, zeroed_extend, zeroed_slice_box, zeroed_vec,
};
pub use pod::Pod;
pub use prefix::{
    from_prefix, from_prefix_mut, from_suffix, from_suffix_mut, read_from_prefix, read_from_suffix,
    slice_from_prefix, try_from_prefix, try_from_prefix_mut, try_from_suffix, try_from_suffix_mut,
    try_read_from_prefix, try_read_from_suffix, try_slice_from_prefix, try_write_to,
    try_write_to_prefix, write_to, write_to_prefix,
};
pub use transparent::TransparentWrapper;
pub use zeroable::Zeroable;

/// Not API: the padding assertion of the derives. A function rather than `assert!` in the
/// generated code, whose message formatting would be expanded and checked once per derived type.
#[doc(hidden)]
#[track_caller]
pub const fn __assert_no_padding(no_padding: bool, message: &str) {
    if !no_padding {
        panic!("{}", message);
    }
}

/// Not API: the padding assertions of types with one to sixteen fields,
/// `__assert_no_padding_N::<Type, Field1, ..., FieldN>(message)`, and the sums of sizes that
/// the assertion of a larger type adds up in chunks, `__size_sum_N::<Field1, ..., FieldN>()`.
/// One call naming every type costs the compiler less to check and evaluate than a `size_of`
/// call per field in the generated code: a `cargo check` of 2000 three-field `#[derive(Pod)]`
/// structs spent 0.68 s on the assertions written with `size_of` calls, 0.42 s this way.
///
/// The `Pod` and `NoUninit` forms also require the trait of every field's type, so that a
/// derived struct is checked by this one call and its impl needs no where clause, and they say
/// their derive's message themselves: of what those 2000 structs' checks cost, the predicates
/// `u32: Pod, u32: Pod, u64: Pod` on the impls were 0.12 s and the message argument 0.07 s, the
/// bounds on the call 0.03 s. A field type without the trait is reported at that type.
macro_rules! padding_assertions {
    // One arity: the plain helpers, then the Pod and the NoUninit ones.
    ($(
        ($($field:ident)+)
        $plain:ident $plain_sum:ident,
        $pod:ident $pod_sum:ident,
        $no_uninit:ident $no_uninit_sum:ident;
    )+) => {$(
        padding_assertions!(@plain $plain $plain_sum ($($field)+));
        padding_assertions!(@bounded
            "derive(Pod) was applied to a type with padding", Pod,
            $pod $pod_sum ($($field)+));
        padding_assertions!(@bounded
            "derive(NoUninit) was applied to a type with padding", NoUninit,
            $no_uninit $no_uninit_sum ($($field)+));
    )+};
    (@plain $assert:ident $sum:ident ($($field:ident)+)) => {
        #[doc(hidden)]
        #[track_caller]
        pub const fn $assert<T, $($field),+>(message: &str) {
            if core::mem::size_of::<T>() != $(core::mem::size_of::<$field>() +)+ 0 {
                panic!("{}", message);
            }
        }

        #[doc(hidden)]
        pub const fn $sum<$($field),+>() -> usize {
            $(core::mem::size_of::<$field>() +)+ 0
        }
    };
    (@bounded $message:literal, $bound:path, $assert:ident $sum:ident ($($field:ident)+)) => {
        #[doc(hidden)]
        #[track_caller]
        pub const fn $assert<T, $($field: $bound),+>() {
            if core::mem::size_of::<T>() != $(core::mem::size_of::<$field>() +)+ 0 {
                panic!($message);
            }
        }

        #[doc(hidden)]
        pub const fn $sum<$($field: $bound),+>() -> usize {
            $(core::mem::size_of::<$field>() +)+ 0
        }
    };
}

padding_assertions! {
    (F1)
        __assert_no_padding_1 __size_sum_1,
        __assert_pod_1 __pod_size_sum_1,
        __assert_no_uninit_1 __no_uninit_size_sum_1;
    (F1 F2)
        __assert_no_padding_2 __size_sum_2,
        __assert_pod_2 __pod_size_sum_2,
        __assert_no_uninit_2 __no_uninit_size_sum_2;
    (F1 F2 F3)
        __assert_no_padding_3 __size_sum_3,
        __assert_pod_3 __pod_size_sum_3,
        __assert_no_uninit_3 __no_uninit_size_sum_3;
    (F1 F2 F3 F4)
        __assert_no_padding_4 __size_sum_4,
        __assert_pod_4 __pod_size_sum_4,
        __assert_no_uninit_4 __no_uninit_size_sum_4;
    (F1 F2 F3 F4 F5)
        __assert_no_padding_5 __size_sum_5,
        __assert_pod_5 __pod_size_sum_5,
        __assert_no_uninit_5 __no_uninit_size_sum_5;
    (F1 F2 F3 F4 F5 F6)
        __assert_no_padding_6 __size_sum_6,
        __assert_pod_6 __pod_size_sum_6,
        __assert_no_uninit_6 __no_uninit_size_sum_6;
    (F1 F2 F3 F4 F5 F6 F7)
        __assert_no_padding_7 __size_sum_7,
        __assert_pod_7 __pod_size_sum_7,
        __assert_no_uninit_7 __no_uninit_size_sum_7;
    (F1 F2 F3 F4 F5 F6 F7 F8)
        __assert_no_padding_8 __size_sum_8,
        __assert_pod_8 __pod_size_sum_8,
        __assert_no_uninit_8 __no_uninit_size_sum_8;
    (F1 F2 F3 F4 F5 F6 F7 F8 F9)
        __assert_no_padding_9 __size_sum_9,
        __assert_pod_9 __pod_size_sum_9,
        __assert_no_uninit_9 __no_uninit_size_sum_9;
    (F1 F2 F3 F4 F5 F6 F7 F8 F9 F10)
        __assert_no_padding_10 __size_sum_10,
        __assert_pod_10 __pod_size_sum_10,
        __assert_no_uninit_10 __no_uninit_size_sum_10;
    (F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11)
        __assert_no_padding_11 __size_sum_11,
        __assert_pod_11 __pod_size_sum_11,
        __assert_no_uninit_11 __no_uninit_size_sum_11;
    (F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12)
        __assert_no_padding_12 __size_sum_12,
        __assert_pod_12 __pod_size_sum_12,
        __assert_no_uninit_12 __no_uninit_size_sum_12;
    (F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 F13)
        __assert_no_padding_13 __size_sum_13,
        __assert_pod_13 __pod_size_sum_13,
        __assert_no_uninit_13 __no_uninit_size_sum_13;
    (F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 F13 F14)
        __assert_no_padding_14 __size_sum_14,
        __assert_pod_14 __pod_size_sum_14,
        __assert_no_uninit_14 __no_uninit_size_sum_14;
    (F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 F13 F14 F15)
        __assert_no_padding_15 __size_sum_15,
        __assert_pod_15 __pod_size_sum_15,
        __assert_no_uninit_15 __no_uninit_size_sum_15;
    (F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 F13 F14 F15 F16)
        __assert_no_padding_16 __size_sum_16,
        __assert_pod_16 __pod_size_sum_16,
        __assert_no_uninit_16 __no_uninit_size_sum_16;
}

/// Not API: the sum that the padding assertion of a type with more than sixteen fields compares
/// its size with, over the sums of its fields' sizes in chunks of sixteen. A loop over them keeps
/// the generated expression flat however many fields the type has (a chain of `+` nests once per
/// term, and the compiler's stack gives out at a few thousand).
#[doc(hidden)]
pub const fn __sum_of_sizes(sizes: &[usize]) -> usize {
    let mut sum = 0;
    let mut i = 0;
    while i < sizes.len() {
        sum += sizes[i];
        i += 1;
    }
    sum
}

#[cfg(feature = "derive")]
#[cfg_attr(docsrs, doc(cfg(feature = "derive")))]
#[doc = include_str!("../docs/any_bit_pattern.md")]
pub use memcraft_derive::AnyBitPattern;
#[cfg(feature = "derive")]
#[cfg_attr(docsrs, doc(cfg(feature = "derive")))]
#[doc = include_str!("../docs/byte_eq.md")]
pub use memcraft_derive::ByteEq;
#[cfg(feature = "derive")]
#[cfg_attr(docsrs, doc(cfg(feature = "derive")))]
#[doc = include_str!("../docs/byte_hash.md")]
pub use memcraft_derive::ByteHash;
#[cfg(feature = "derive")]
#[cfg_attr(docsrs, doc(cfg(feature = "derive")))]
#[doc = include_str!("../docs/checked_bit_pattern.md")]
pub use memcraft_derive::CheckedBitPattern;
#[cfg(feature = "derive")]
#[cfg_attr(docsrs, doc(cfg(feature = "derive")))]
#[doc = include_str!("../docs/contiguous.md")]
pub use memcraft_derive::Contiguous;
#[cfg(feature = "derive")]
#[cfg_attr(docsrs, doc(cfg(feature = "derive")))]
#[doc = include_str!("../docs/no_uninit.md")]
pub use memcraft_derive::NoUninit;
#[cfg(feature = "derive")]
#[cfg_attr(docsrs, doc(cfg(feature = "derive")))]
#[doc = include_str!("../docs/pod.md")]
pub use memcraft_derive::Pod;
#[cfg(feature = "derive")]
#[cfg_attr(docsrs, doc(cfg(feature = "derive")))]
#[doc = include_str!("../docs/transparent_wrapper.md")]
pub use memcraft_derive::TransparentWrapper;
#[cfg(feature = "derive")]
#[cfg_attr(docsrs, doc(cfg(feature = "derive")))]
#[doc = include_str!("../docs/zeroable.md")]
pub use memcraft_derive::Zeroable;

// The crate README's example is compiled and run with the doctests (the repository's README
// with those of the end-to-end tests crate).
#[cfg(all(doctest, feature = "derive"))]
#[doc = include_str!("../README.md")]
pub struct ReadmeExamples;
