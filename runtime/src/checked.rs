//! Casts into [`CheckedBitPattern`] types, which validate the bytes before handing out a
//! value.
//!
//! Each function works like its namesake at the crate root, with the output type's bytes
//! first viewed as its [`Bits`](CheckedBitPattern::Bits) type and tested with
//! [`is_valid_bit_pattern`](CheckedBitPattern::is_valid_bit_pattern); a value that fails the
//! test gives [`CastError::InvalidBitPattern`] and is never produced. The size, length and
//! alignment rules, and their errors, are those of the unchecked functions, and are tested
//! first.
//!
//! ```
//! use memcraft::{checked, CastError};
//!
//! assert_eq!(checked::try_cast::<u8, bool>(1), Ok(true));
//! assert_eq!(checked::try_cast::<u8, bool>(2), Err(CastError::InvalidBitPattern));
//! assert_eq!(checked::try_cast_slice::<u32, char>(&[0x41, 0x42]), Ok(&['A', 'B'][..]));
//! assert_eq!(
//!     checked::try_cast_slice::<u32, char>(&[0x41, 0xD800]),
//!     Err(CastError::InvalidBitPattern),
//! );
//! ```

use core::mem::size_of;
use core::ptr;
use core::slice;

use crate::cast::{view_many, view_one};
use crate::error::{fail, CastError};
use crate::layout::SameLayout;
use crate::{AnyBitPattern, CheckedBitPattern, NoUninit};

/// Runs the validity test of `T` on `bits`.
#[inline]
fn validate<T: CheckedBitPattern>(bits: &T::Bits) -> Result<(), CastError> {
    if T::is_valid_bit_pattern(bits) {
        Ok(())
    } else {
        Err(CastError::InvalidBitPattern)
    }
}

/// Turns bits that passed the test into the value.
#[inline]
fn assume_valid<T: CheckedBitPattern>(bits: T::Bits) -> T {
    let () = SameLayout::<T, T::Bits>::ASSERT;
    // SAFETY: same layout (checked above), and `bits` passed `T`'s validity test.
    unsafe { ptr::read((&bits as *const T::Bits).cast::<T>()) }
}

/// Views bytes as a value after checking them, or says why they cannot be.
///
/// ```
/// use memcraft::{checked, CastError};
/// assert_eq!(checked::try_from_bytes::<bool>(&[1]), Ok(&true));
/// assert_eq!(checked::try_from_bytes::<bool>(&[2]), Err(CastError::InvalidBitPattern));
/// ```
#[inline]
pub fn try_from_bytes<T: CheckedBitPattern>(bytes: &[u8]) -> Result<&T, CastError> {
    let () = SameLayout::<T, T::Bits>::ASSERT;
    let pointer = view_one::<T::Bits>(bytes.as_ptr().cast_mut(), bytes.len())?;
    // SAFETY: `view_one` checked the size and the address, and every bit pattern is a valid
    // `T::Bits`.
    validate::<T>(unsafe { &*pointer })?;
    // SAFETY: the same bytes passed `T`'s test, and `T` has the layout of `T::Bits`.
    Ok(unsafe { &*pointer.cast::<T>() })
}

/// Views bytes as a value after checking them; panics where [`try_from_bytes`] fails.
#[inline]
#[track_caller]
pub fn from_bytes<T: CheckedBitPattern>(bytes: &[u8]) -> &T {
    match try_from_bytes(bytes) {
        Ok(value) => value,
        Err(error) => fail("checked::from_bytes", error),
    }
}

/// Views writable bytes as a value after checking them, or says why they cannot be.
///
/// Only valid values can then be written through the result, so the bytes stay valid.
#[inline]
pub fn try_from_bytes_mut<T: CheckedBitPattern + NoUninit>(
    bytes: &mut [u8],
) -> Result<&mut T, CastError> {
    let () = SameLayout::<T, T::Bits>::ASSERT;
    let pointer = view_one::<T::Bits>(bytes.as_mut_ptr(), bytes.len())?;
    // SAFETY: as in `try_from_bytes`; the shared view ends before the unique one begins.
    validate::<T>(unsafe { &*pointer })?;
    // SAFETY: as in `try_from_bytes`; a `NoUninit` value written back keeps the bytes
    // initialised. The unique borrow moves into the result.
    Ok(unsafe { &mut *pointer.cast::<T>() })
}

/// Views writable bytes as a value after checking them; panics where
/// [`try_from_bytes_mut`] fails.
#[inline]
#[track_caller]
pub fn from_bytes_mut<T: CheckedBitPattern + NoUninit>(bytes: &mut [u8]) -> &mut T {
    match try_from_bytes_mut(bytes) {
        Ok(value) => value,
        Err(error) => fail("checked::from_bytes_mut", error),
    }
}

/// Reads a value out of bytes at any address after checking it, or says why it cannot.
///
/// ```
/// use memcraft::checked;
/// let frame = [0xFF, 0x41, 0, 0, 0];
/// assert_eq!(checked::try_read_from_bytes::<char>(&frame[1..]), Ok('A'));
/// ```
#[inline]
pub fn try_read_from_bytes<T: CheckedBitPattern>(bytes: &[u8]) -> Result<T, CastError> {
    let bits = crate::try_read_from_bytes::<T::Bits>(bytes)?;
    validate::<T>(&bits)?;
    Ok(assume_valid::<T>(bits))
}

/// Reads a value out of bytes at any address after checking it; panics where
/// [`try_read_from_bytes`] fails.
#[inline]
#[track_caller]
pub fn read_from_bytes<T: CheckedBitPattern>(bytes: &[u8]) -> T {
    match try_read_from_bytes(bytes) {
        Ok(value) => value,
        Err(error) => fail("checked::read_from_bytes", error),
    }
}

/// Reinterprets a value as another type of the same size after checking it, or says why it
/// cannot.
#[inline]
pub fn try_cast<A: NoUninit, B: CheckedBitPattern>(value: A) -> Result<B, CastError> {
    let bits = crate::try_cast::<A, B::Bits>(value)?;
    validate::<B>(&bits)?;
    Ok(assume_valid::<B>(bits))
}

/// Reinterprets a value as another type of the same size after checking it; panics where
/// [`try_cast`] fails.
///
/// ```
/// let c: char = memcraft::checked::cast(0x1F600u32);
/// assert_eq!(c, '😀');
/// ```
#[inline]
#[track_caller]
pub fn cast<A: NoUninit, B: CheckedBitPattern>(value: A) -> B {
    match try_cast(value) {
        Ok(value) => value,
        Err(error) => fail("checked::cast", error),
    }
}

/// Views a reference as one to another type of the same size after checking the value, or
/// says why it cannot.
#[inline]
pub fn try_cast_ref<A: NoUninit, B: CheckedBitPattern>(value: &A) -> Result<&B, CastError> {
    let () = SameLayout::<B, B::Bits>::ASSERT;
    let pointer = view_one::<B::Bits>((value as *const A).cast_mut().cast(), size_of::<A>())?;
    // SAFETY: `view_one` checked the size and the address; `A`'s bytes are initialised and
    // valid as `B::Bits`.
    validate::<B>(unsafe { &*pointer })?;
    // SAFETY: the bytes passed `B`'s test, and `B` has the layout of `B::Bits`.
    Ok(unsafe { &*pointer.cast::<B>() })
}

/// Views a reference as one to another type of the same size after checking the value;
/// panics where [`try_cast_ref`] fails.
#[inline]
#[track_caller]
pub fn cast_ref<A: NoUninit, B: CheckedBitPattern>(value: &A) -> &B {
    match try_cast_ref(value) {
        Ok(value) => value,
        Err(error) => fail("checked::cast_ref", error),
    }
}

/// Views a mutable reference as one to another type of the same size after checking the
/// value, or says why it cannot.
///
/// `A` must accept the valid `B`s written through the result, and `B` must not write
/// uninitialised bytes into it.
#[inline]
pub fn try_cast_mut<A: NoUninit + AnyBitPattern, B: CheckedBitPattern + NoUninit>(
    value: &mut A,
) -> Result<&mut B, CastError> {
    let () = SameLayout::<B, B::Bits>::ASSERT;
    let pointer = view_one::<B::Bits>((value as *mut A).cast(), size_of::<A>())?;
    // SAFETY: as in `try_cast_ref`; the shared view ends before the unique one begins.
    validate::<B>(unsafe { &*pointer })?;
    // SAFETY: as in `try_cast_ref`; the unique borrow moves into the result.
    Ok(unsafe { &mut *pointer.cast::<B>() })
}

/// Views a mutable reference as one to another type of the same size after checking the
/// value; panics where [`try_cast_mut`] fails.
#[inline]
#[track_caller]
pub fn cast_mut<A: NoUninit + AnyBitPattern, B: CheckedBitPattern + NoUninit>(
    value: &mut A,
) -> &mut B {
    match try_cast_mut(value) {
        Ok(value) => value,
        Err(error) => fail("checked::cast_mut", error),
    }
}

/// Views a slice as a slice of another element type after checking every element, or says
/// why it cannot.
///
/// The length and alignment rules are those of [`crate::try_cast_slice`]; one invalid
/// element refuses the whole slice.
#[inline]
pub fn try_cast_slice<A: NoUninit, B: CheckedBitPattern>(
    elements: &[A],
) -> Result<&[B], CastError> {
    let () = SameLayout::<B, B::Bits>::ASSERT;
    let (pointer, len) = view_many::<A, B::Bits>(elements.as_ptr().cast_mut(), elements.len())?;
    // SAFETY: `view_many` checked that the bytes hold `len` `B::Bits` at a suitable address.
    let bits = unsafe { slice::from_raw_parts(pointer, len) };
    if !bits.iter().all(B::is_valid_bit_pattern) {
        return Err(CastError::InvalidBitPattern);
    }
    // SAFETY: every element passed `B`'s test, and `B` has the layout of `B::Bits`.
    Ok(unsafe { slice::from_raw_parts(pointer.cast::<B>(), len) })
}

/// Views a slice as a slice of another element type after checking every element; panics
/// where [`try_cast_slice`] fails.
#[inline]
#[track_caller]
pub fn cast_slice<A: NoUninit, B: CheckedBitPattern>(elements: &[A]) -> &[B] {
    match try_cast_slice(elements) {
        Ok(elements) => elements,
        Err(error) => fail("checked::cast_slice", error),
    }
}

/// Views a mutable slice as one of another element type after checking every element, or
/// says why it cannot.
#[inline]
pub fn try_cast_slice_mut<A: NoUninit + AnyBitPattern, B: CheckedBitPattern + NoUninit>(
    elements: &mut [A],
) -> Result<&mut [B], CastError> {
    let () = SameLayout::<B, B::Bits>::ASSERT;
    let (pointer, len) = view_many::<A, B::Bits>(elements.as_mut_ptr(), elements.len())?;
    // SAFETY: as in `try_cast_slice`; the shared view ends before the unique one begins.
    let bits = unsafe { slice::from_raw_parts(pointer, len) };
    if !bits.iter().all(B::is_valid_bit_pattern) {
        return Err(CastError::InvalidBitPattern);
    }
    // SAFETY: as in `try_cast_slice`; the unique borrow moves into the result.
    Ok(unsafe { slice::from_raw_parts_mut(pointer.cast::<B>(), len) })
}

/// Views a mutable slice as one of another element type after checking every element;
/// panics where [`try_cast_slice_mut`] fails.
#[inline]
#[track_caller]
pub fn cast_slice_mut<A: NoUninit + AnyBitPattern, B: CheckedBitPattern + NoUninit>(
    elements: &mut [A],
) -> &mut [B] {
    match try_cast_slice_mut(elements) {
        Ok(elements) => elements,
        Err(error) => fail("checked::cast_slice_mut", error),
    }
}
