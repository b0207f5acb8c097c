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
//! - Checked at compile time, without a failure path: [`must_cast`], [`must_cast_ref`],
//!   [`must_cast_mut`], [`must_cast_slice`], [`must_cast_slice_mut`] (below).
//!
//! # Compile-time checked casts
//!
//! The `must_cast` functions take only type pairs whose sizes (and, for references and
//! slices, alignments) fit for every value, and refuse any other pair with a compile error,
//! "evaluation panicked: must_cast...", instead of a run-time failure. The comparison is a
//! constant that depends on the function's type parameters, which the compiler evaluates when
//! it generates code for a call: `cargo build`, `cargo test` and `cargo run` report a wrong
//! pair, but `cargo check` (and `cargo clippy`), which stop before that, do not. A call in a
//! `const` or `static` item is evaluated while checking, so `must_cast`, `must_cast_ref` and
//! `must_cast_slice`, which are `const fn`s, are reported there by `cargo check` as well.
//! A generic function of yours that calls one is checked for each set of types it is built
//! with; the error names the failed constant, and a note the call that instantiated it.
//!
//! ```compile_fail,E0080
//! // Fails under `cargo check` too: the constant is evaluated while checking.
//! const BYTES: [u8; 2] = memcraft::must_cast(1u32);
//! ```
//!
//! # Types for byte layouts
//!
//! - [`endian`]: integers and floats in a fixed byte order, with alignment 1, such as
//!   [`U32<BigEndian>`](endian::U32), for file formats and network headers.
//! - [`Unaligned<T>`]: any value at any address, for fields that must not be padded.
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
pub mod endian;
mod error;
mod impls;
#[cfg(feature = "std")]
mod io;
mod layout;
mod must_cast;
mod no_uninit;
#[cfg(feature = "alloc")]
mod owned;
mod pod;
mod prefix;
mod transparent;
mod unaligned;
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
pub use must_cast::{
    must_cast, must_cast_mut, must_cast_ref, must_cast_slice, must_cast_slice_mut,
};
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
pub use unaligned::Unaligned;
pub use zeroable::Zeroable;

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
