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
//! - Owned (feature `alloc`): `zeroed_box`, `zeroed_slice_box`, `zeroed_vec`, `cast_box`,
//!   `cast_slice_box` and `cast_vec`, each fallible one with its `try_` form returning the
//!   input beside the error.
//! - Validating casts into [`CheckedBitPattern`] types: the module [`checked`].
//!
//! # Features
//!
//! - `derive`: the nine derives, re-exported under the names of their traits (`Pod`,
//!   `AnyBitPattern`, `Zeroable`, `NoUninit`, `CheckedBitPattern`, `TransparentWrapper`,
//!   `Contiguous`) and `ByteEq` / `ByteHash` (equality and hashing by bytes).
//! - `alloc`: the owned forms, and `Zeroable` for `Option<Box<T>>`.
//! - `std`: `alloc`, and `std::error::Error` for [`CastError`].
//!
//! The crate is `no_std` and has no dependencies besides the derive crate.

#![no_std]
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
mod layout;
mod no_uninit;
#[cfg(feature = "alloc")]
mod owned;
mod pod;
mod transparent;
mod zeroable;

pub use any_bit_pattern::AnyBitPattern;
pub use cast::{
    bytes_of, bytes_of_mut, cast, cast_mut, cast_ref, cast_slice, cast_slice_mut, from_bytes,
    from_bytes_mut, read_from_bytes, try_cast, try_cast_mut, try_cast_ref, try_cast_slice,
    try_cast_slice_mut, try_from_bytes, try_from_bytes_mut, try_read_from_bytes, zeroed,
};
pub use checked_bit_pattern::CheckedBitPattern;
pub use contiguous::Contiguous;
pub use error::CastError;
pub use no_uninit::NoUninit;
#[cfg(feature = "alloc")]
pub use owned::{
    cast_box, cast_slice_box, cast_vec, try_cast_box, try_cast_slice_box, try_cast_vec, zeroed_box,
    zeroed_slice_box, zeroed_vec,
};
pub use pod::Pod;
pub use transparent::TransparentWrapper;
pub use zeroable::Zeroable;

#[cfg(feature = "derive")]
#[doc = include_str!("../docs/any_bit_pattern.md")]
pub use memcraft_derive::AnyBitPattern;
#[cfg(feature = "derive")]
#[doc = include_str!("../docs/byte_eq.md")]
pub use memcraft_derive::ByteEq;
#[cfg(feature = "derive")]
#[doc = include_str!("../docs/byte_hash.md")]
pub use memcraft_derive::ByteHash;
#[cfg(feature = "derive")]
#[doc = include_str!("../docs/checked_bit_pattern.md")]
pub use memcraft_derive::CheckedBitPattern;
#[cfg(feature = "derive")]
#[doc = include_str!("../docs/contiguous.md")]
pub use memcraft_derive::Contiguous;
#[cfg(feature = "derive")]
#[doc = include_str!("../docs/no_uninit.md")]
pub use memcraft_derive::NoUninit;
#[cfg(feature = "derive")]
#[doc = include_str!("../docs/pod.md")]
pub use memcraft_derive::Pod;
#[cfg(feature = "derive")]
#[doc = include_str!("../docs/transparent_wrapper.md")]
pub use memcraft_derive::TransparentWrapper;
#[cfg(feature = "derive")]
#[doc = include_str!("../docs/zeroable.md")]
pub use memcraft_derive::Zeroable;

// The README's example is compiled and run with the doctests.
#[cfg(all(doctest, feature = "derive"))]
#[doc = include_str!("../../README.md")]
pub struct ReadmeExamples;
