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
use crate::prefix::{prefix_end, suffix_start};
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

/// Runs the validity test of `T` on every element of `bits`, or once when they are
/// zero-sized: such values are all the same, and there may be `usize::MAX` of them.
#[inline]
fn validate_all<T: CheckedBitPattern>(bits: &[T::Bits]) -> Result<(), CastError> {
    let valid = if size_of::<T::Bits>() == 0 {
        bits.first().map_or(true, T::is_valid_bit_pattern)
    } else {
        bits.iter().all(T::is_valid_bit_pattern)
    };
    if valid {
        Ok(())
    } else {
        Err(CastError::InvalidBitPattern)
    }
}

/// Views bits that passed the test as the value.
#[inline(always)]
fn assume_valid_ref<T: CheckedBitPattern>(bits: &T::Bits) -> &T {
    let () = SameLayout::<T, T::Bits>::ASSERT;
    // SAFETY: same layout (checked above), and `bits` passed `T`'s test.
    unsafe { &*(bits as *const T::Bits).cast::<T>() }
}

/// Views elements that passed the test as the values.
#[inline(always)]
fn assume_valid_slice<T: CheckedBitPattern>(bits: &[T::Bits]) -> &[T] {
    let () = SameLayout::<T, T::Bits>::ASSERT;
    // SAFETY: same layout (checked above), and every element passed `T`'s test.
    unsafe { slice::from_raw_parts(bits.as_ptr().cast::<T>(), bits.len()) }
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
/// element refuses the whole slice. Zero-sized elements are all the same value, so their
/// test runs once, however many there are.
#[inline]
pub fn try_cast_slice<A: NoUninit, B: CheckedBitPattern>(
    elements: &[A],
) -> Result<&[B], CastError> {
    let () = SameLayout::<B, B::Bits>::ASSERT;
    let (pointer, len) = view_many::<A, B::Bits>(elements.as_ptr().cast_mut(), elements.len())?;
    // SAFETY: `view_many` checked that the bytes hold `len` `B::Bits` at a suitable address.
    let bits = unsafe { slice::from_raw_parts(pointer, len) };
    validate_all::<B>(bits)?;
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
    validate_all::<B>(bits)?;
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

/// Views the first bytes of a buffer as a value after checking them, and gives the rest
/// back, or says why it cannot.
///
/// The size and alignment rules are those of [`crate::try_from_prefix`].
///
/// ```
/// use memcraft::{checked, CastError};
/// assert_eq!(checked::try_from_prefix::<bool>(&[1, 7]), Ok((&true, &[7][..])));
/// assert_eq!(checked::try_from_prefix::<bool>(&[7, 1]), Err(CastError::InvalidBitPattern));
/// ```
#[inline]
pub fn try_from_prefix<T: CheckedBitPattern>(bytes: &[u8]) -> Result<(&T, &[u8]), CastError> {
    let (bits, rest) = crate::try_from_prefix::<T::Bits>(bytes)?;
    validate::<T>(bits)?;
    Ok((assume_valid_ref::<T>(bits), rest))
}

/// Views the first bytes of a buffer as a value after checking them; panics where
/// [`try_from_prefix`] fails.
///
/// ```
/// let (flag, rest) = memcraft::checked::from_prefix::<bool>(&[0, 1, 2]);
/// assert_eq!((*flag, rest), (false, &[1, 2][..]));
/// ```
#[inline]
#[track_caller]
pub fn from_prefix<T: CheckedBitPattern>(bytes: &[u8]) -> (&T, &[u8]) {
    match try_from_prefix(bytes) {
        Ok(split) => split,
        Err(error) => fail("checked::from_prefix", error),
    }
}

/// Views the last bytes of a buffer as a value after checking them, and gives the bytes
/// before it back, or says why it cannot.
///
/// ```
/// use memcraft::{checked, CastError};
/// assert_eq!(checked::try_from_suffix::<bool>(&[9, 1]), Ok((&[9][..], &true)));
/// assert_eq!(checked::try_from_suffix::<bool>(&[]), Err(CastError::SizeMismatch));
/// ```
#[inline]
pub fn try_from_suffix<T: CheckedBitPattern>(bytes: &[u8]) -> Result<(&[u8], &T), CastError> {
    let (rest, bits) = crate::try_from_suffix::<T::Bits>(bytes)?;
    validate::<T>(bits)?;
    Ok((rest, assume_valid_ref::<T>(bits)))
}

/// Views the last bytes of a buffer as a value after checking them; panics where
/// [`try_from_suffix`] fails.
///
/// ```
/// let (_, last) = memcraft::checked::from_suffix::<bool>(&[5, 0]);
/// assert!(!*last);
/// ```
#[inline]
#[track_caller]
pub fn from_suffix<T: CheckedBitPattern>(bytes: &[u8]) -> (&[u8], &T) {
    match try_from_suffix(bytes) {
        Ok(split) => split,
        Err(error) => fail("checked::from_suffix", error),
    }
}

/// Views the first bytes of a writable buffer as a value after checking them, and gives the
/// rest back, or says why it cannot.
///
/// Only valid values can then be written through the result, so the bytes stay valid.
///
/// ```
/// let mut bytes = [0u8, 0xAA];
/// let (flag, rest) = memcraft::checked::try_from_prefix_mut::<bool>(&mut bytes).unwrap();
/// *flag = true;
/// rest[0] = 0xBB;
/// assert_eq!(bytes, [1, 0xBB]);
/// ```
#[inline]
pub fn try_from_prefix_mut<T: CheckedBitPattern + NoUninit>(
    bytes: &mut [u8],
) -> Result<(&mut T, &mut [u8]), CastError> {
    let () = SameLayout::<T, T::Bits>::ASSERT;
    let end = prefix_end(bytes.len(), size_of::<T>())?;
    let (head, rest) = bytes.split_at_mut(end);
    let pointer = view_one::<T::Bits>(head.as_mut_ptr(), head.len())?;
    // SAFETY: `view_one` checked the size and the address, and every bit pattern is a valid
    // `T::Bits`; the shared view ends before the unique one begins.
    validate::<T>(unsafe { &*pointer })?;
    // SAFETY: the bytes passed `T`'s test and `T` has the layout of `T::Bits`; a `NoUninit`
    // value written back keeps them initialised. The unique borrow of the head moves into the
    // result.
    Ok((unsafe { &mut *pointer.cast::<T>() }, rest))
}

/// Views the first bytes of a writable buffer as a value after checking them; panics where
/// [`try_from_prefix_mut`] fails.
///
/// ```
/// let mut bytes = [1u8, 2];
/// let (flag, _) = memcraft::checked::from_prefix_mut::<bool>(&mut bytes);
/// *flag = false;
/// assert_eq!(bytes, [0, 2]);
/// ```
#[inline]
#[track_caller]
pub fn from_prefix_mut<T: CheckedBitPattern + NoUninit>(bytes: &mut [u8]) -> (&mut T, &mut [u8]) {
    match try_from_prefix_mut(bytes) {
        Ok(split) => split,
        Err(error) => fail("checked::from_prefix_mut", error),
    }
}

/// Views the last bytes of a writable buffer as a value after checking them, and gives the
/// bytes before it back, or says why it cannot.
///
/// ```
/// use memcraft::{checked, CastError};
/// let mut bytes = [3u8, 2];
/// assert_eq!(checked::try_from_suffix_mut::<bool>(&mut bytes).unwrap_err(), CastError::InvalidBitPattern);
/// ```
#[inline]
pub fn try_from_suffix_mut<T: CheckedBitPattern + NoUninit>(
    bytes: &mut [u8],
) -> Result<(&mut [u8], &mut T), CastError> {
    let () = SameLayout::<T, T::Bits>::ASSERT;
    let start = suffix_start(bytes.len(), size_of::<T>())?;
    let (rest, tail) = bytes.split_at_mut(start);
    let pointer = view_one::<T::Bits>(tail.as_mut_ptr(), tail.len())?;
    // SAFETY: as in `try_from_prefix_mut`.
    validate::<T>(unsafe { &*pointer })?;
    // SAFETY: as in `try_from_prefix_mut`.
    Ok((rest, unsafe { &mut *pointer.cast::<T>() }))
}

/// Views the last bytes of a writable buffer as a value after checking them; panics where
/// [`try_from_suffix_mut`] fails.
///
/// ```
/// let mut bytes = [3u8, 0];
/// let (_, flag) = memcraft::checked::from_suffix_mut::<bool>(&mut bytes);
/// *flag = true;
/// assert_eq!(bytes, [3, 1]);
/// ```
#[inline]
#[track_caller]
pub fn from_suffix_mut<T: CheckedBitPattern + NoUninit>(bytes: &mut [u8]) -> (&mut [u8], &mut T) {
    match try_from_suffix_mut(bytes) {
        Ok(split) => split,
        Err(error) => fail("checked::from_suffix_mut", error),
    }
}

/// Reads a value out of the first bytes of a buffer at any address after checking it, and
/// gives the rest back, or says why it cannot.
///
/// ```
/// use memcraft::{checked, CastError};
/// let frame = [0xFF, 0x41, 0, 0, 0, 0xEE];
/// assert_eq!(checked::try_read_from_prefix::<char>(&frame[1..]), Ok(('A', &[0xEE][..])));
/// assert_eq!(checked::try_read_from_prefix::<char>(&[0xFF; 4]), Err(CastError::InvalidBitPattern));
/// ```
#[inline]
pub fn try_read_from_prefix<T: CheckedBitPattern>(bytes: &[u8]) -> Result<(T, &[u8]), CastError> {
    let (bits, rest) = crate::try_read_from_prefix::<T::Bits>(bytes)?;
    validate::<T>(&bits)?;
    Ok((assume_valid::<T>(bits), rest))
}

/// Reads a value out of the first bytes of a buffer at any address after checking it; panics
/// where [`try_read_from_prefix`] fails.
///
/// ```
/// let (flag, rest) = memcraft::checked::read_from_prefix::<bool>(&[1, 0]);
/// assert_eq!((flag, rest), (true, &[0][..]));
/// ```
#[inline]
#[track_caller]
pub fn read_from_prefix<T: CheckedBitPattern>(bytes: &[u8]) -> (T, &[u8]) {
    match try_read_from_prefix(bytes) {
        Ok(split) => split,
        Err(error) => fail("checked::read_from_prefix", error),
    }
}

/// Reads a value out of the last bytes of a buffer at any address after checking it, and
/// gives the bytes before it back, or says why it cannot.
///
/// ```
/// use memcraft::checked;
/// assert_eq!(checked::try_read_from_suffix::<bool>(&[4, 0]), Ok((&[4][..], false)));
/// ```
#[inline]
pub fn try_read_from_suffix<T: CheckedBitPattern>(bytes: &[u8]) -> Result<(&[u8], T), CastError> {
    let (rest, bits) = crate::try_read_from_suffix::<T::Bits>(bytes)?;
    validate::<T>(&bits)?;
    Ok((rest, assume_valid::<T>(bits)))
}

/// Reads a value out of the last bytes of a buffer at any address after checking it; panics
/// where [`try_read_from_suffix`] fails.
///
/// ```
/// let (_, flag) = memcraft::checked::read_from_suffix::<bool>(&[4, 1]);
/// assert!(flag);
/// ```
#[inline]
#[track_caller]
pub fn read_from_suffix<T: CheckedBitPattern>(bytes: &[u8]) -> (&[u8], T) {
    match try_read_from_suffix(bytes) {
        Ok(split) => split,
        Err(error) => fail("checked::read_from_suffix", error),
    }
}

/// Views the first `count` elements' worth of a buffer as a slice after checking every
/// element, and gives the rest back, or says why it cannot.
///
/// The size and alignment rules are those of [`crate::try_slice_from_prefix`]; one invalid
/// element refuses the whole slice (zero-sized elements are tested once).
///
/// ```
/// use memcraft::{checked, CastError};
/// let bytes = [1, 0, 1, 5];
/// assert_eq!(
///     checked::try_slice_from_prefix::<bool>(&bytes, 3),
///     Ok((&[true, false, true][..], &[5][..])),
/// );
/// assert_eq!(checked::try_slice_from_prefix::<bool>(&bytes, 4), Err(CastError::InvalidBitPattern));
/// ```
#[inline]
pub fn try_slice_from_prefix<T: CheckedBitPattern>(
    bytes: &[u8],
    count: usize,
) -> Result<(&[T], &[u8]), CastError> {
    let (bits, rest) = crate::try_slice_from_prefix::<T::Bits>(bytes, count)?;
    validate_all::<T>(bits)?;
    Ok((assume_valid_slice::<T>(bits), rest))
}

/// Views the first `count` elements' worth of a buffer as a slice after checking every
/// element; panics where [`try_slice_from_prefix`] fails.
///
/// ```
/// let (flags, _) = memcraft::checked::slice_from_prefix::<bool>(&[0, 1], 2);
/// assert_eq!(flags, [false, true]);
/// ```
#[inline]
#[track_caller]
pub fn slice_from_prefix<T: CheckedBitPattern>(bytes: &[u8], count: usize) -> (&[T], &[u8]) {
    match try_slice_from_prefix(bytes, count) {
        Ok(split) => split,
        Err(error) => fail("checked::slice_from_prefix", error),
    }
}

#[cfg(feature = "alloc")]
pub use self::owned::*;

#[cfg(feature = "alloc")]
mod owned {
    use alloc::boxed::Box;
    use alloc::vec::Vec;
    use core::mem::ManuallyDrop;

    use super::{validate, validate_all};
    use crate::error::{fail, CastError};
    use crate::layout::SameLayout;
    use crate::owned::{box_cast_reuses, slice_cast_reuses};
    use crate::{CheckedBitPattern, NoUninit};

    /// The vector of bits, all of which passed `T`'s test, as the vector of values.
    fn assume_valid_vec<T: CheckedBitPattern>(bits: Vec<T::Bits>) -> Vec<T> {
        let () = SameLayout::<T, T::Bits>::ASSERT;
        let mut bits = ManuallyDrop::new(bits);
        // SAFETY: the allocation of `bits`, whose layout is that of as many `T`s (same size
        // and alignment), holding `len` valid `T`s; `bits` is not dropped.
        unsafe { Vec::from_raw_parts(bits.as_mut_ptr().cast::<T>(), bits.len(), bits.capacity()) }
    }

    /// Copies bytes at any address into a new vector after checking every element, or says
    /// why it cannot.
    ///
    /// The size rules are those of [`crate::try_collect_vec`].
    ///
    /// ```
    /// use memcraft::{checked, CastError};
    /// let text = [0u8, 0x41, 0, 0, 0, 0x42, 0, 0, 0];
    /// let chars: Vec<char> = checked::try_collect_vec(&text[1..]).unwrap();
    /// assert_eq!(chars, ['A', 'B']);
    /// assert_eq!(checked::try_collect_vec::<bool>(&[0, 2]), Err(CastError::InvalidBitPattern));
    /// ```
    #[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
    pub fn try_collect_vec<T: CheckedBitPattern>(bytes: &[u8]) -> Result<Vec<T>, CastError> {
        let bits = crate::try_collect_vec::<T::Bits>(bytes)?;
        validate_all::<T>(&bits)?;
        Ok(assume_valid_vec::<T>(bits))
    }

    /// Copies bytes at any address into a new vector after checking every element; panics
    /// where [`try_collect_vec`] fails.
    ///
    /// ```
    /// let flags: Vec<bool> = memcraft::checked::collect_vec(&[1, 0]);
    /// assert_eq!(flags, [true, false]);
    /// ```
    #[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
    #[track_caller]
    pub fn collect_vec<T: CheckedBitPattern>(bytes: &[u8]) -> Vec<T> {
        match try_collect_vec(bytes) {
            Ok(elements) => elements,
            Err(error) => fail("checked::collect_vec", error),
        }
    }

    /// Reinterprets a box as one of another type after checking the value, keeping its
    /// allocation, or gives it back with the reason.
    ///
    /// The size and alignment rules are those of [`crate::try_cast_box`], and are tested
    /// before the value.
    ///
    /// ```
    /// use memcraft::{checked, CastError};
    /// let letter: Box<char> = checked::try_cast_box(Box::new(0x41u32)).unwrap();
    /// assert_eq!(*letter, 'A');
    /// let (error, back) = checked::try_cast_box::<u32, char>(Box::new(0xD800)).unwrap_err();
    /// assert_eq!((error, *back), (CastError::InvalidBitPattern, 0xD800));
    /// ```
    #[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
    pub fn try_cast_box<A: NoUninit, B: CheckedBitPattern>(
        value: Box<A>,
    ) -> Result<Box<B>, (CastError, Box<A>)> {
        let () = SameLayout::<B, B::Bits>::ASSERT;
        if let Err(error) = box_cast_reuses::<A, B::Bits>() {
            return Err((error, value));
        }
        // Equal sizes, and equal alignments unless zero-sized: the view cannot fail.
        let checked = match crate::try_cast_ref::<A, B::Bits>(&value) {
            Ok(bits) => validate::<B>(bits),
            Err(error) => Err(error),
        };
        if let Err(error) = checked {
            return Err((error, value));
        }
        let bits = crate::try_cast_box::<A, B::Bits>(value)?;
        // SAFETY: a box of `B::Bits` (or a dangling one, for zero-sized types) whose value
        // passed `B`'s test, with the layout of a `B`.
        Ok(unsafe { Box::from_raw(Box::into_raw(bits).cast::<B>()) })
    }

    /// Reinterprets a box as one of another type after checking the value; panics where
    /// [`try_cast_box`] fails.
    ///
    /// ```
    /// let flag: Box<bool> = memcraft::checked::cast_box(Box::new(1u8));
    /// assert!(*flag);
    /// ```
    #[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
    #[track_caller]
    pub fn cast_box<A: NoUninit, B: CheckedBitPattern>(value: Box<A>) -> Box<B> {
        match try_cast_box(value) {
            Ok(value) => value,
            Err((error, _)) => fail("checked::cast_box", error),
        }
    }

    /// Reinterprets a boxed slice as one of another element type after checking every
    /// element, keeping its allocation, or gives it back with the reason.
    ///
    /// The length and alignment rules are those of [`crate::try_cast_slice_box`], and are
    /// tested before the elements.
    ///
    /// ```
    /// let words: Box<[u32]> = vec![0x48, 0x69].into_boxed_slice();
    /// let text: Box<[char]> = memcraft::checked::try_cast_slice_box(words).unwrap();
    /// assert_eq!(&*text, ['H', 'i']);
    /// ```
    // The input comes back beside the error so that a refused cast loses nothing.
    #[allow(clippy::type_complexity)]
    #[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
    pub fn try_cast_slice_box<A: NoUninit, B: CheckedBitPattern>(
        elements: Box<[A]>,
    ) -> Result<Box<[B]>, (CastError, Box<[A]>)> {
        let () = SameLayout::<B, B::Bits>::ASSERT;
        if let Err(error) = check_elements::<A, B>(&elements) {
            return Err((error, elements));
        }
        let bits = crate::try_cast_slice_box::<A, B::Bits>(elements)?;
        // SAFETY: a boxed slice of `B::Bits` every element of which passed `B`'s test; the
        // allocation has the layout of as many `B`s.
        Ok(unsafe { Box::from_raw(Box::into_raw(bits) as *mut [B]) })
    }

    /// Reinterprets a boxed slice as one of another element type after checking every
    /// element; panics where [`try_cast_slice_box`] fails.
    ///
    /// ```
    /// let flags: Box<[bool]> = memcraft::checked::cast_slice_box(vec![0u8, 1].into());
    /// assert_eq!(&*flags, [false, true]);
    /// ```
    #[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
    #[track_caller]
    pub fn cast_slice_box<A: NoUninit, B: CheckedBitPattern>(elements: Box<[A]>) -> Box<[B]> {
        match try_cast_slice_box(elements) {
            Ok(elements) => elements,
            Err((error, _)) => fail("checked::cast_slice_box", error),
        }
    }

    /// Reinterprets a vector as one of another element type after checking every element,
    /// keeping its allocation, or gives it back with the reason.
    ///
    /// The length, alignment and capacity rules are those of [`crate::try_cast_vec`]; the
    /// elements are tested after the length and the alignment, before the capacity.
    ///
    /// ```
    /// use memcraft::{checked, CastError};
    /// let flags: Vec<bool> = checked::try_cast_vec(vec![1u8, 0, 1]).unwrap();
    /// assert_eq!(flags, [true, false, true]);
    /// let (error, back) = checked::try_cast_vec::<u8, bool>(vec![1, 2]).unwrap_err();
    /// assert_eq!((error, back), (CastError::InvalidBitPattern, vec![1, 2]));
    /// ```
    #[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
    pub fn try_cast_vec<A: NoUninit, B: CheckedBitPattern>(
        elements: Vec<A>,
    ) -> Result<Vec<B>, (CastError, Vec<A>)> {
        let () = SameLayout::<B, B::Bits>::ASSERT;
        if let Err(error) = check_elements::<A, B>(&elements) {
            return Err((error, elements));
        }
        let bits = crate::try_cast_vec::<A, B::Bits>(elements)?;
        Ok(assume_valid_vec::<B>(bits))
    }

    /// Reinterprets a vector as one of another element type after checking every element;
    /// panics where [`try_cast_vec`] fails.
    ///
    /// ```
    /// let text: Vec<char> = memcraft::checked::cast_vec(vec![0x4Fu32, 0x4B]);
    /// assert_eq!(text, ['O', 'K']);
    /// ```
    #[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
    #[track_caller]
    pub fn cast_vec<A: NoUninit, B: CheckedBitPattern>(elements: Vec<A>) -> Vec<B> {
        match try_cast_vec(elements) {
            Ok(elements) => elements,
            Err((error, _)) => fail("checked::cast_vec", error),
        }
    }

    /// The owned slice casts' length and alignment rules, then `B`'s test on every element.
    fn check_elements<A: NoUninit, B: CheckedBitPattern>(elements: &[A]) -> Result<(), CastError> {
        slice_cast_reuses::<A, B::Bits>(elements.len())?;
        // The rules above leave only views that succeed: equal alignments, or no bytes.
        validate_all::<B>(crate::try_cast_slice::<A, B::Bits>(elements)?)
    }
}

#[cfg(feature = "std")]
pub use self::io::*;

#[cfg(feature = "std")]
mod io {
    use std::io;

    use super::{assume_valid, validate};
    use crate::CheckedBitPattern;

    /// Reads a value from a reader after checking it, as [`crate::read_from_io`] does; bytes
    /// that are not a valid `T` give [`io::ErrorKind::InvalidData`], whose inner error is
    /// [`CastError::InvalidBitPattern`](crate::CastError::InvalidBitPattern).
    ///
    /// ```
    /// use std::io::ErrorKind;
    /// let mut stream: &[u8] = &[1, 2];
    /// assert_eq!(memcraft::checked::read_from_io::<bool, _>(&mut stream).unwrap(), true);
    /// let error = memcraft::checked::read_from_io::<bool, _>(&mut stream).unwrap_err();
    /// assert_eq!(error.kind(), ErrorKind::InvalidData);
    /// ```
    #[cfg_attr(docsrs, doc(cfg(feature = "std")))]
    pub fn read_from_io<T: CheckedBitPattern, R: io::Read + ?Sized>(
        reader: &mut R,
    ) -> io::Result<T> {
        let bits = crate::read_from_io::<T::Bits, R>(reader)?;
        match validate::<T>(&bits) {
            Ok(()) => Ok(assume_valid::<T>(bits)),
            Err(error) => Err(io::Error::new(io::ErrorKind::InvalidData, error)),
        }
    }
}
