use core::num::{
    NonZeroI128, NonZeroI16, NonZeroI32, NonZeroI64, NonZeroI8, NonZeroIsize, NonZeroU128,
    NonZeroU16, NonZeroU32, NonZeroU64, NonZeroU8, NonZeroUsize,
};

use crate::AnyBitPattern;

/// Types whose valid bit patterns can be recognised at run time.
///
/// A `CheckedBitPattern` type names a companion type [`Bits`](CheckedBitPattern::Bits) with
/// the same layout for which every bit pattern is valid, and a test that says whether a value
/// of `Bits` is also a valid value of `Self`. The functions of [`checked`](crate::checked)
/// read the bytes as `Bits`, run the test, and only then hand out a `Self`.
///
/// Every [`AnyBitPattern`] type is `CheckedBitPattern` with `Bits = Self` and a test that
/// always passes. `bool` (bits `u8`, valid 0 and 1), `char` (bits `u32`, valid the Unicode
/// scalar values) and the `NonZero*` integers (bits the integer, valid unless 0) have impls
/// of their own. `#[derive(CheckedBitPattern)]` (with the `derive` feature) writes the bits
/// type and the test for structs and enums.
///
/// # Safety
///
/// An implementor promises that `Self::Bits` has the same size and alignment as `Self`
/// (the checked functions also verify this when they are instantiated), that
/// [`is_valid_bit_pattern`](CheckedBitPattern::is_valid_bit_pattern) returns `true` only
/// for bit patterns that are valid values of `Self`, and that `Self` has no interior
/// mutability.
#[diagnostic::on_unimplemented(
    message = "`{Self}` is not `CheckedBitPattern` (its valid bit patterns cannot be recognised)",
    label = "not `CheckedBitPattern`",
    note = "derive it with `#[derive(Clone, Copy, CheckedBitPattern)]` on a `#[repr(C)]` or `#[repr(transparent)]` struct whose fields are all `CheckedBitPattern`, or on an enum with an explicit `#[repr]`; every `AnyBitPattern` type has it already",
    note = "references and pointers are never `CheckedBitPattern`: the bytes cannot tell whether they point to a value"
)]
pub unsafe trait CheckedBitPattern: Copy {
    /// A type with the layout of `Self` that accepts every bit pattern.
    type Bits: AnyBitPattern;

    /// Whether `bits`, reinterpreted as `Self`, is a valid value.
    ///
    /// ```
    /// use memcraft::CheckedBitPattern;
    /// assert!(bool::is_valid_bit_pattern(&1));
    /// assert!(!bool::is_valid_bit_pattern(&2));
    /// assert!(!char::is_valid_bit_pattern(&0xD800));
    /// ```
    fn is_valid_bit_pattern(bits: &Self::Bits) -> bool;
}

// SAFETY: every bit pattern of an `AnyBitPattern` type is valid, and `Bits` is the type itself.
unsafe impl<T: AnyBitPattern> CheckedBitPattern for T {
    type Bits = T;

    #[inline(always)]
    fn is_valid_bit_pattern(_bits: &T) -> bool {
        true
    }
}

// SAFETY: `bool` has the size and alignment of `u8`; 0 is `false`, 1 is `true`, all else invalid.
unsafe impl CheckedBitPattern for bool {
    type Bits = u8;

    #[inline]
    fn is_valid_bit_pattern(bits: &u8) -> bool {
        *bits <= 1
    }
}

// SAFETY: `char` has the size and alignment of `u32`; its valid values are the Unicode scalar
// values, which are exactly the values that `char::from_u32` accepts.
unsafe impl CheckedBitPattern for char {
    type Bits = u32;

    #[inline]
    fn is_valid_bit_pattern(bits: &u32) -> bool {
        char::from_u32(*bits).is_some()
    }
}

macro_rules! checked_non_zero {
    ($($non_zero:ty => $int:ty),* $(,)?) => {$(
        // SAFETY: a non-zero integer has the layout of its integer; every value but 0 is valid.
        unsafe impl CheckedBitPattern for $non_zero {
            type Bits = $int;

            #[inline]
            fn is_valid_bit_pattern(bits: &$int) -> bool {
                *bits != 0
            }
        }
    )*};
}

checked_non_zero!(
    NonZeroU8 => u8, NonZeroU16 => u16, NonZeroU32 => u32, NonZeroU64 => u64,
    NonZeroU128 => u128, NonZeroUsize => usize,
    NonZeroI8 => i8, NonZeroI16 => i16, NonZeroI32 => i32, NonZeroI64 => i64,
    NonZeroI128 => i128, NonZeroIsize => isize,
);
