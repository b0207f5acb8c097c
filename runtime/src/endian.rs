//! Integers and floats stored in a fixed byte order, for file formats and wire protocols.
//!
//! Each type, such as [`U32<O>`](U32), holds its number as a byte array in the order `O`
//! ([`BigEndian`] or [`LittleEndian`], or the aliases [`NetworkEndian`] and [`NativeEndian`]),
//! so it has the alignment 1 of a byte array and no padding: it is [`Pod`], can be a field of a
//! derived type at any offset, and reads the same on every target.
//!
#![cfg_attr(feature = "derive", doc = "```")]
#![cfg_attr(not(feature = "derive"), doc = "```ignore")]
//! use memcraft::endian::{BigEndian, LittleEndian, U16, U32};
//! use memcraft::{Pod, Zeroable};
//!
//! #[derive(Clone, Copy, Pod, Zeroable)]
//! #[repr(C)]
//! struct Header {
//!     magic: U32<BigEndian>,
//!     len: U16<LittleEndian>,
//! }
//!
//! let header: Header = memcraft::read_from_bytes(&[0xCA, 0xFE, 0xBA, 0xBE, 0x10, 0x00]);
//! assert_eq!(header.magic.get(), 0xCAFE_BABE);
//! assert_eq!(header.len.get(), 16);
//! assert_eq!(core::mem::align_of::<Header>(), 1);
//! ```
//!
//! The comparison, ordering, hashing and `Debug` impls all work on the number, not on its
//! bytes: a big-endian `U16` of 256 (bytes `01 00`) is greater than one of 2 (bytes `00 02`),
//! and both print as plain numbers.
//!
//! [`F32`] and [`F64`] compare as their `f32` and `f64` values do, so they are only
//! `PartialEq` and `PartialOrd`: NaN is unequal to itself and `-0.0 == 0.0`. Compare their
//! bits ([`F32::to_bytes`], or `get().to_bits()`) or use `get().total_cmp(..)` where a total
//! order is needed.

use core::cmp::Ordering;
use core::fmt;
use core::hash::{Hash, Hasher};
use core::marker::PhantomData;

use crate::{Pod, Zeroable};

mod sealed {
    pub trait Sealed {}
}

/// A byte order: [`BigEndian`] or [`LittleEndian`].
///
/// The trait is sealed: the two orders are all there is, and the types of this module rely
/// on [`IS_BIG_ENDIAN`](ByteOrder::IS_BIG_ENDIAN) to say which one a type is.
///
/// ```
/// use memcraft::endian::{BigEndian, ByteOrder, LittleEndian, NativeEndian, NetworkEndian};
///
/// assert!(BigEndian::IS_BIG_ENDIAN);
/// assert!(!LittleEndian::IS_BIG_ENDIAN);
/// assert!(NetworkEndian::IS_BIG_ENDIAN);
/// assert_eq!(NativeEndian::IS_BIG_ENDIAN, cfg!(target_endian = "big"));
/// ```
pub trait ByteOrder:
    sealed::Sealed + Copy + Default + fmt::Debug + Eq + Ord + Hash + Send + Sync + 'static
{
    /// Whether the most significant byte comes first.
    ///
    /// ```
    /// use memcraft::endian::{ByteOrder, U16};
    ///
    /// fn most_significant_byte<O: ByteOrder>(value: U16<O>) -> u8 {
    ///     let [a, b] = value.to_bytes();
    ///     if O::IS_BIG_ENDIAN { a } else { b }
    /// }
    /// assert_eq!(most_significant_byte(U16::<memcraft::endian::LittleEndian>::new(0x0102)), 1);
    /// ```
    const IS_BIG_ENDIAN: bool;
}

/// The byte order with the most significant byte first, as network protocols use.
///
/// ```
/// use memcraft::endian::{BigEndian, U16};
/// assert_eq!(U16::<BigEndian>::new(0x0102).to_bytes(), [1, 2]);
/// ```
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq, PartialOrd, Ord, Hash)]
pub struct BigEndian;

/// The byte order with the least significant byte first, as x86 and most ARM targets use.
///
/// ```
/// use memcraft::endian::{LittleEndian, U16};
/// assert_eq!(U16::<LittleEndian>::new(0x0102).to_bytes(), [2, 1]);
/// ```
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq, PartialOrd, Ord, Hash)]
pub struct LittleEndian;

impl sealed::Sealed for BigEndian {}
impl sealed::Sealed for LittleEndian {}

impl ByteOrder for BigEndian {
    const IS_BIG_ENDIAN: bool = true;
}

impl ByteOrder for LittleEndian {
    const IS_BIG_ENDIAN: bool = false;
}

/// The byte order of network protocols: [`BigEndian`].
///
/// ```
/// use memcraft::endian::{NetworkEndian, U32};
/// assert_eq!(U32::<NetworkEndian>::new(0x7F00_0001).to_bytes(), [127, 0, 0, 1]);
/// ```
pub type NetworkEndian = BigEndian;

/// The byte order of the target being compiled for.
///
/// ```
/// use memcraft::endian::{NativeEndian, U32};
/// let x = U32::<NativeEndian>::new(7);
/// assert_eq!(x.to_bytes(), 7u32.to_ne_bytes());
/// ```
#[cfg(target_endian = "little")]
pub type NativeEndian = LittleEndian;

/// The byte order of the target being compiled for.
///
/// ```
/// use memcraft::endian::{NativeEndian, U32};
/// let x = U32::<NativeEndian>::new(7);
/// assert_eq!(x.to_bytes(), 7u32.to_ne_bytes());
/// ```
#[cfg(target_endian = "big")]
pub type NativeEndian = BigEndian;

/// Moves the bits of floats in and out of integers in `const fn`s, where `from_bits` and
/// `to_bits` are not available at the crate's minimum Rust version.
#[derive(Clone, Copy)]
#[repr(C)]
union FloatBits<F: Copy, I: Copy> {
    float: F,
    bits: I,
}

const fn f32_to_bits(value: f32) -> u32 {
    // SAFETY: `f32` and `u32` have the same size and every bit pattern is a valid `u32`.
    unsafe { FloatBits::<f32, u32> { float: value }.bits }
}

const fn f32_from_bits(bits: u32) -> f32 {
    // SAFETY: as above; every bit pattern is a valid `f32`, NaNs included.
    unsafe { FloatBits::<f32, u32> { bits }.float }
}

const fn f64_to_bits(value: f64) -> u64 {
    // SAFETY: `f64` and `u64` have the same size and every bit pattern is a valid `u64`.
    unsafe { FloatBits::<f64, u64> { float: value }.bits }
}

const fn f64_from_bits(bits: u64) -> f64 {
    // SAFETY: as above; every bit pattern is a valid `f64`, NaNs included.
    unsafe { FloatBits::<f64, u64> { bits }.float }
}

/// The parts that integers and floats share. `$bits` is the integer that holds the number's
/// bits, `$to_bits` and `$from_bits` convert between it and the number (for an integer, the
/// identity), and `$example` is a value that the documentation's examples use.
macro_rules! byte_order_type {
    (
        $name:ident, $number:ident, $size:literal, $bits:ident,
        $to_bits:path, $from_bits:path, example $example:expr
    ) => {
        #[doc = concat!(
            "A `", stringify!($number), "` stored as ", stringify!($size),
            " bytes in the byte order `O`, with alignment 1.\n\n",
            "It is `Pod` whatever the order, so it can be a field of a derived type at any ",
            "offset; `Debug`, `Display` and the comparisons use the number it holds.\n\n",
            "```\n",
            "use memcraft::endian::{BigEndian, LittleEndian, ", stringify!($name), "};\n\n",
            "let big = ", stringify!($name), "::<BigEndian>::new(", stringify!($example), ");\n",
            "assert_eq!(memcraft::bytes_of(&big), <", stringify!($number), ">::to_be_bytes(",
            stringify!($example), "));\n",
            "let little = ", stringify!($name), "::<LittleEndian>::from(", stringify!($example),
            ");\n",
            "assert_eq!(memcraft::bytes_of(&little), <", stringify!($number),
            ">::to_le_bytes(", stringify!($example), "));\n",
            "assert_eq!(big.get(), little.get());\n",
            "assert_eq!(format!(\"{:?}\", big), format!(\"{:?}\", ", stringify!($example),
            " as ", stringify!($number), "));\n",
            "```"
        )]
        #[repr(transparent)]
        pub struct $name<O> {
            bytes: [u8; $size],
            order: PhantomData<O>,
        }

        impl<O: ByteOrder> $name<O> {
            #[doc = concat!(
                "Stores `value` in the order `O`.\n\n```\n",
                "use memcraft::endian::{BigEndian, ", stringify!($name), "};\n\n",
                "const STORED: ", stringify!($name), "<BigEndian> = ", stringify!($name),
                "::new(", stringify!($example), ");\n",
                "assert_eq!(STORED.to_bytes(), <", stringify!($number), ">::to_be_bytes(",
                stringify!($example), "));\n```"
            )]
            #[inline]
            #[must_use]
            pub const fn new(value: $number) -> Self {
                let bits = $to_bits(value);
                let bytes = if O::IS_BIG_ENDIAN { bits.to_be_bytes() } else { bits.to_le_bytes() };
                Self { bytes, order: PhantomData }
            }

            #[doc = concat!(
                "The number stored.\n\n```\n",
                "use memcraft::endian::{LittleEndian, ", stringify!($name), "};\n\n",
                "const STORED: ", stringify!($name), "<LittleEndian> = ", stringify!($name),
                "::new(", stringify!($example), ");\n",
                "const VALUE: ", stringify!($number), " = STORED.get();\n",
                "assert_eq!(VALUE, ", stringify!($example), ");\n```"
            )]
            #[inline]
            #[must_use]
            pub const fn get(self) -> $number {
                let bits = if O::IS_BIG_ENDIAN {
                    $bits::from_be_bytes(self.bytes)
                } else {
                    $bits::from_le_bytes(self.bytes)
                };
                $from_bits(bits)
            }

            #[doc = concat!(
                "Replaces the number stored.\n\n```\n",
                "use memcraft::endian::{BigEndian, ", stringify!($name), "};\n\n",
                "let mut stored = ", stringify!($name), "::<BigEndian>::default();\n",
                "stored.set(", stringify!($example), ");\n",
                "assert_eq!(stored.get(), ", stringify!($example), ");\n```"
            )]
            #[inline]
            pub fn set(&mut self, value: $number) {
                *self = Self::new(value);
            }

            #[doc = concat!(
                "The value whose bytes, in the order `O`, are `bytes`.\n\n```\n",
                "use memcraft::endian::{BigEndian, ", stringify!($name), "};\n\n",
                "let bytes = <", stringify!($number), ">::to_be_bytes(", stringify!($example),
                ");\n",
                "assert_eq!(", stringify!($name), "::<BigEndian>::from_bytes(bytes).get(), ",
                stringify!($example), ");\n```"
            )]
            #[inline]
            #[must_use]
            pub const fn from_bytes(bytes: [u8; $size]) -> Self {
                Self { bytes, order: PhantomData }
            }

            #[doc = concat!(
                "The bytes stored, in the order `O`.\n\n```\n",
                "use memcraft::endian::{LittleEndian, ", stringify!($name), "};\n\n",
                "let stored = ", stringify!($name), "::<LittleEndian>::new(",
                stringify!($example), ");\n",
                "assert_eq!(stored.to_bytes(), <", stringify!($number), ">::to_le_bytes(",
                stringify!($example), "));\n```"
            )]
            #[inline]
            #[must_use]
            pub const fn to_bytes(self) -> [u8; $size] {
                self.bytes
            }
        }

        impl<O: ByteOrder> Clone for $name<O> {
            #[inline]
            fn clone(&self) -> Self {
                *self
            }
        }

        impl<O: ByteOrder> Copy for $name<O> {}

        /// Zero, whose bytes are zero in either order.
        impl<O: ByteOrder> Default for $name<O> {
            #[inline]
            fn default() -> Self {
                Self::from_bytes([0; $size])
            }
        }

        impl<O: ByteOrder> From<$number> for $name<O> {
            #[inline]
            fn from(value: $number) -> Self {
                Self::new(value)
            }
        }

        impl<O: ByteOrder> From<$name<O>> for $number {
            #[inline]
            fn from(value: $name<O>) -> Self {
                value.get()
            }
        }

        /// The number, formatted as the number is (`{:x?}` and the other flags included).
        impl<O: ByteOrder> fmt::Debug for $name<O> {
            fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
                fmt::Debug::fmt(&self.get(), f)
            }
        }

        impl<O: ByteOrder> fmt::Display for $name<O> {
            fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
                fmt::Display::fmt(&self.get(), f)
            }
        }

        // SAFETY: a byte array (the marker is zero-sized): all-zero bytes are the number 0.
        unsafe impl<O: ByteOrder> Zeroable for $name<O> {}
        // SAFETY: `#[repr(transparent)]` around a byte array and a zero-sized marker: no
        // padding, every bit pattern is some number, and no interior mutability.
        unsafe impl<O: ByteOrder> Pod for $name<O> {}
    };
}

macro_rules! integers {
    ($($name:ident($int:ident, $size:literal), example $example:expr;)*) => {$(
        byte_order_type!($name, $int, $size, $int, identity, identity, example $example);

        /// By value; for integers the same as comparing the bytes.
        impl<O: ByteOrder> PartialEq for $name<O> {
            #[inline]
            fn eq(&self, other: &Self) -> bool {
                self.bytes == other.bytes
            }
        }

        impl<O: ByteOrder> Eq for $name<O> {}

        /// By value, whatever the byte order.
        impl<O: ByteOrder> PartialOrd for $name<O> {
            #[inline]
            fn partial_cmp(&self, other: &Self) -> Option<Ordering> {
                Some(self.cmp(other))
            }
        }

        /// By value, whatever the byte order.
        impl<O: ByteOrder> Ord for $name<O> {
            #[inline]
            fn cmp(&self, other: &Self) -> Ordering {
                self.get().cmp(&other.get())
            }
        }

        /// Hashes the number, as the integer itself hashes.
        impl<O: ByteOrder> Hash for $name<O> {
            #[inline]
            fn hash<H: Hasher>(&self, state: &mut H) {
                self.get().hash(state);
            }
        }
    )*};
}

macro_rules! floats {
    ($($name:ident($float:ident, $bits:ident, $size:literal, $to_bits:path, $from_bits:path), example $example:expr;)*) => {$(
        byte_order_type!($name, $float, $size, $bits, $to_bits, $from_bits, example $example);

        /// By value, as the float compares: NaN is unequal to everything and `-0.0 == 0.0`.
        impl<O: ByteOrder> PartialEq for $name<O> {
            #[inline]
            fn eq(&self, other: &Self) -> bool {
                self.get() == other.get()
            }
        }

        /// By value, as the float compares: `None` when either is NaN.
        impl<O: ByteOrder> PartialOrd for $name<O> {
            #[inline]
            fn partial_cmp(&self, other: &Self) -> Option<Ordering> {
                self.get().partial_cmp(&other.get())
            }
        }
    )*};
}

/// The bits of an integer are the integer.
#[inline(always)]
const fn identity<T: Copy>(value: T) -> T {
    value
}

integers! {
    U16(u16, 2), example 0x0102;
    U32(u32, 4), example 0x0102_0304;
    U64(u64, 8), example 0x0102_0304_0506_0708;
    U128(u128, 16), example 0x0102_0304_0506_0708_090A_0B0C_0D0E_0F10;
    I16(i16, 2), example -2;
    I32(i32, 4), example -0x0102_0304;
    I64(i64, 8), example -0x0102_0304_0506_0708;
    I128(i128, 16), example -0x0102_0304_0506_0708_090A_0B0C_0D0E_0F10;
}

floats! {
    F32(f32, u32, 4, f32_to_bits, f32_from_bits), example 1.5;
    F64(f64, u64, 8, f64_to_bits, f64_from_bits), example -0.25;
}
