//! Values at the front and the back of byte buffers, and values written into them: parsing
//! and producing binary data in place.

use core::mem::size_of;
use core::ptr::{self, NonNull};
use core::slice;

use crate::cast::{is_aligned_for, view_one};
use crate::error::{fail, CastError};
use crate::{AnyBitPattern, NoUninit};

/// Where the first `size` bytes end, if there are that many.
#[inline(always)]
pub(crate) fn prefix_end(len: usize, size: usize) -> Result<usize, CastError> {
    if len < size {
        Err(CastError::SizeMismatch)
    } else {
        Ok(size)
    }
}

/// Where the last `size` bytes start, if there are that many.
#[inline(always)]
pub(crate) fn suffix_start(len: usize, size: usize) -> Result<usize, CastError> {
    match len.checked_sub(size) {
        Some(start) => Ok(start),
        None => Err(CastError::SizeMismatch),
    }
}

/// The byte length of `count` `T`s, refused when it does not fit in a `usize` (no slice can
/// be that long).
#[inline(always)]
pub(crate) fn slice_byte_len<T>(count: usize) -> Result<usize, CastError> {
    match count.checked_mul(size_of::<T>()) {
        Some(len) => Ok(len),
        None => Err(CastError::SizeMismatch),
    }
}

/// Checks that the first `count` `T`s of `bytes` can be viewed in place, and returns the
/// pointer to view them through and where the rest starts.
#[inline]
pub(crate) fn view_prefix_slice<T>(
    bytes: *mut u8,
    len: usize,
    count: usize,
) -> Result<(*mut T, usize), CastError> {
    let end = prefix_end(len, slice_byte_len::<T>(count)?)?;
    if end == 0 {
        // No bytes: no element, or zero-sized ones, at a dangling address of `T`'s alignment.
        return Ok((NonNull::dangling().as_ptr(), 0));
    }
    if !is_aligned_for::<T>(bytes) {
        return Err(CastError::AlignmentMismatch);
    }
    Ok((bytes.cast(), end))
}

/// Views the first bytes of a buffer as a value, and gives the rest back, or says why it
/// cannot.
///
/// The buffer must hold at least `size_of::<T>()` bytes
/// ([`SizeMismatch`](CastError::SizeMismatch)), and start at an address aligned for `T`
/// ([`AlignmentMismatch`](CastError::AlignmentMismatch)). A zero-sized `T` takes no bytes
/// from any buffer.
///
/// ```
/// use memcraft::CastError;
///
/// #[derive(Clone, Copy, Debug, PartialEq)]
/// #[repr(C)]
/// struct Tag([u8; 2]);
/// // SAFETY: two bytes, no padding, every pattern valid.
/// unsafe impl memcraft::Zeroable for Tag {}
/// unsafe impl memcraft::Pod for Tag {}
///
/// let packet = [b'O', b'K', 1, 2, 3];
/// let (tag, payload) = memcraft::try_from_prefix::<Tag>(&packet).unwrap();
/// assert_eq!((tag, payload), (&Tag(*b"OK"), &[1, 2, 3][..]));
/// assert_eq!(memcraft::try_from_prefix::<Tag>(&packet[..1]), Err(CastError::SizeMismatch));
/// ```
#[inline]
pub fn try_from_prefix<T: AnyBitPattern>(bytes: &[u8]) -> Result<(&T, &[u8]), CastError> {
    let end = prefix_end(bytes.len(), size_of::<T>())?;
    let (head, rest) = bytes.split_at(end);
    let pointer = view_one::<T>(head.as_ptr().cast_mut(), head.len())?;
    // SAFETY: `view_one` checked the size and the address; the bytes are initialised and
    // every bit pattern is a valid `T`. Nothing is written through the pointer.
    Ok((unsafe { &*pointer }, rest))
}

/// Views the first bytes of a buffer as a value; panics where [`try_from_prefix`] fails.
///
/// ```
/// let words = [7u32, 8, 9];
/// let (first, rest) = memcraft::from_prefix::<u32>(memcraft::bytes_of(&words));
/// assert_eq!((*first, rest.len()), (7, 8));
/// ```
#[inline]
#[track_caller]
pub fn from_prefix<T: AnyBitPattern>(bytes: &[u8]) -> (&T, &[u8]) {
    match try_from_prefix(bytes) {
        Ok(split) => split,
        Err(error) => fail("from_prefix", error),
    }
}

/// Views the last bytes of a buffer as a value, and gives the bytes before it back, or says
/// why it cannot.
///
/// The rules of [`try_from_prefix`] apply, the address checked being that of the last
/// `size_of::<T>()` bytes.
///
/// ```
/// let words = [1u16, 2, 0xBEEF];
/// let (body, checksum) = memcraft::try_from_suffix::<u16>(memcraft::bytes_of(&words)).unwrap();
/// assert_eq!((body.len(), *checksum), (4, 0xBEEF));
/// ```
#[inline]
pub fn try_from_suffix<T: AnyBitPattern>(bytes: &[u8]) -> Result<(&[u8], &T), CastError> {
    let start = suffix_start(bytes.len(), size_of::<T>())?;
    let (rest, tail) = bytes.split_at(start);
    let pointer = view_one::<T>(tail.as_ptr().cast_mut(), tail.len())?;
    // SAFETY: as in `try_from_prefix`.
    Ok((rest, unsafe { &*pointer }))
}

/// Views the last bytes of a buffer as a value; panics where [`try_from_suffix`] fails.
///
/// ```
/// let words = [3u32, 4];
/// let (rest, last) = memcraft::from_suffix::<u32>(memcraft::bytes_of(&words));
/// assert_eq!((rest, *last), (memcraft::bytes_of(&3u32), 4));
/// ```
#[inline]
#[track_caller]
pub fn from_suffix<T: AnyBitPattern>(bytes: &[u8]) -> (&[u8], &T) {
    match try_from_suffix(bytes) {
        Ok(split) => split,
        Err(error) => fail("from_suffix", error),
    }
}

/// Views the first bytes of a writable buffer as a value, and gives the rest back, or says
/// why it cannot.
///
/// The rules of [`try_from_prefix`] apply; since the value can be written back, `T` must not
/// put uninitialised bytes into the buffer either.
///
/// ```
/// let mut words = [0u32; 2];
/// let (first, rest) = memcraft::try_from_prefix_mut::<u32>(memcraft::bytes_of_mut(&mut words)).unwrap();
/// *first = 5;
/// rest.fill(0xFF);
/// assert_eq!(words, [5, u32::MAX]);
/// ```
#[inline]
pub fn try_from_prefix_mut<T: NoUninit + AnyBitPattern>(
    bytes: &mut [u8],
) -> Result<(&mut T, &mut [u8]), CastError> {
    let end = prefix_end(bytes.len(), size_of::<T>())?;
    let (head, rest) = bytes.split_at_mut(end);
    let pointer = view_one::<T>(head.as_mut_ptr(), head.len())?;
    // SAFETY: as in `try_from_prefix`; a `NoUninit` value written back keeps the bytes
    // initialised. The unique borrow of the head moves into the result.
    Ok((unsafe { &mut *pointer }, rest))
}

/// Views the first bytes of a writable buffer as a value; panics where
/// [`try_from_prefix_mut`] fails.
///
/// ```
/// let mut words = [0u16; 3];
/// let (first, _) = memcraft::from_prefix_mut::<u16>(memcraft::bytes_of_mut(&mut words));
/// *first = 9;
/// assert_eq!(words, [9, 0, 0]);
/// ```
#[inline]
#[track_caller]
pub fn from_prefix_mut<T: NoUninit + AnyBitPattern>(bytes: &mut [u8]) -> (&mut T, &mut [u8]) {
    match try_from_prefix_mut(bytes) {
        Ok(split) => split,
        Err(error) => fail("from_prefix_mut", error),
    }
}

/// Views the last bytes of a writable buffer as a value, and gives the bytes before it back,
/// or says why it cannot.
///
/// The rules of [`try_from_suffix`] apply, with those of [`try_from_prefix_mut`] on `T`.
///
/// ```
/// let mut words = [1u32, 2];
/// let (_, last) = memcraft::try_from_suffix_mut::<u32>(memcraft::bytes_of_mut(&mut words)).unwrap();
/// *last += 40;
/// assert_eq!(words, [1, 42]);
/// ```
#[inline]
pub fn try_from_suffix_mut<T: NoUninit + AnyBitPattern>(
    bytes: &mut [u8],
) -> Result<(&mut [u8], &mut T), CastError> {
    let start = suffix_start(bytes.len(), size_of::<T>())?;
    let (rest, tail) = bytes.split_at_mut(start);
    let pointer = view_one::<T>(tail.as_mut_ptr(), tail.len())?;
    // SAFETY: as in `try_from_prefix_mut`.
    Ok((rest, unsafe { &mut *pointer }))
}

/// Views the last bytes of a writable buffer as a value; panics where
/// [`try_from_suffix_mut`] fails.
///
/// ```
/// let mut words = [1u16, 2];
/// let (_, last) = memcraft::from_suffix_mut::<u16>(memcraft::bytes_of_mut(&mut words));
/// *last = 0;
/// assert_eq!(words, [1, 0]);
/// ```
#[inline]
#[track_caller]
pub fn from_suffix_mut<T: NoUninit + AnyBitPattern>(bytes: &mut [u8]) -> (&mut [u8], &mut T) {
    match try_from_suffix_mut(bytes) {
        Ok(split) => split,
        Err(error) => fail("from_suffix_mut", error),
    }
}

/// Reads a value out of the first bytes of a buffer at any address, and gives the rest back,
/// or says why it cannot.
///
/// The buffer must hold at least `size_of::<T>()` bytes
/// ([`SizeMismatch`](CastError::SizeMismatch)); its alignment does not matter.
///
/// ```
/// let frame = [0xAA, 0x01, 0x00, 0x00, 0x00, 0xBB];
/// let (value, rest) = memcraft::try_read_from_prefix::<u32>(&frame[1..]).unwrap();
/// assert_eq!((value, rest), (u32::from_ne_bytes([1, 0, 0, 0]), &[0xBB][..]));
/// ```
#[inline]
pub fn try_read_from_prefix<T: AnyBitPattern>(bytes: &[u8]) -> Result<(T, &[u8]), CastError> {
    let end = prefix_end(bytes.len(), size_of::<T>())?;
    // SAFETY: at least `size_of::<T>()` initialised bytes, read without an alignment
    // requirement; every bit pattern is a valid `T`.
    let value = unsafe { ptr::read_unaligned(bytes.as_ptr().cast::<T>()) };
    Ok((value, &bytes[end..]))
}

/// Reads a value out of the first bytes of a buffer at any address; panics where
/// [`try_read_from_prefix`] fails.
///
/// ```
/// let (magic, _) = memcraft::read_from_prefix::<[u8; 4]>(b"RIFF....");
/// assert_eq!(&magic, b"RIFF");
/// ```
#[inline]
#[track_caller]
pub fn read_from_prefix<T: AnyBitPattern>(bytes: &[u8]) -> (T, &[u8]) {
    match try_read_from_prefix(bytes) {
        Ok(split) => split,
        Err(error) => fail("read_from_prefix", error),
    }
}

/// Reads a value out of the last bytes of a buffer at any address, and gives the bytes before
/// it back, or says why it cannot.
///
/// ```
/// let frame = [1, 2, 3, 0x34, 0x12];
/// let (body, crc) = memcraft::try_read_from_suffix::<[u8; 2]>(&frame).unwrap();
/// assert_eq!((body, u16::from_le_bytes(crc)), (&[1, 2, 3][..], 0x1234));
/// ```
#[inline]
pub fn try_read_from_suffix<T: AnyBitPattern>(bytes: &[u8]) -> Result<(&[u8], T), CastError> {
    let start = suffix_start(bytes.len(), size_of::<T>())?;
    let (rest, tail) = bytes.split_at(start);
    // SAFETY: as in `try_read_from_prefix`, over the last `size_of::<T>()` bytes.
    let value = unsafe { ptr::read_unaligned(tail.as_ptr().cast::<T>()) };
    Ok((rest, value))
}

/// Reads a value out of the last bytes of a buffer at any address; panics where
/// [`try_read_from_suffix`] fails.
///
/// ```
/// let (_, end) = memcraft::read_from_suffix::<u8>(&[1, 2, 3]);
/// assert_eq!(end, 3);
/// ```
#[inline]
#[track_caller]
pub fn read_from_suffix<T: AnyBitPattern>(bytes: &[u8]) -> (&[u8], T) {
    match try_read_from_suffix(bytes) {
        Ok(split) => split,
        Err(error) => fail("read_from_suffix", error),
    }
}

/// Views the first `count` elements' worth of a buffer as a slice, and gives the rest back,
/// or says why it cannot.
///
/// The buffer must hold at least `count * size_of::<T>()` bytes
/// ([`SizeMismatch`](CastError::SizeMismatch), also when that product overflows), and start
/// at an address aligned for `T` ([`AlignmentMismatch`](CastError::AlignmentMismatch)) unless
/// the result has no bytes: `count` zero-sized elements, or none, come from any buffer.
///
/// ```
/// use memcraft::CastError;
/// let words = [10u16, 20, 30];
/// let bytes = memcraft::bytes_of(&words);
/// let (first_two, rest) = memcraft::try_slice_from_prefix::<u16>(bytes, 2).unwrap();
/// assert_eq!((first_two, rest.len()), (&[10, 20][..], 2));
/// assert_eq!(memcraft::try_slice_from_prefix::<u16>(bytes, 4), Err(CastError::SizeMismatch));
/// ```
#[inline]
pub fn try_slice_from_prefix<T: AnyBitPattern>(
    bytes: &[u8],
    count: usize,
) -> Result<(&[T], &[u8]), CastError> {
    let (pointer, end) = view_prefix_slice::<T>(bytes.as_ptr().cast_mut(), bytes.len(), count)?;
    // SAFETY: `view_prefix_slice` checked that the first `end` bytes hold `count` `T`s at a
    // suitable address (or that the result has no bytes); they are initialised and valid.
    Ok((unsafe { slice::from_raw_parts(pointer, count) }, &bytes[end..]))
}

/// Views the first `count` elements' worth of a buffer as a slice; panics where
/// [`try_slice_from_prefix`] fails.
///
/// ```
/// let words = [1u32, 2, 3];
/// let (all, rest) = memcraft::slice_from_prefix::<u32>(memcraft::bytes_of(&words), 3);
/// assert_eq!((all, rest), (&words[..], &[][..]));
/// ```
#[inline]
#[track_caller]
pub fn slice_from_prefix<T: AnyBitPattern>(bytes: &[u8], count: usize) -> (&[T], &[u8]) {
    match try_slice_from_prefix(bytes, count) {
        Ok(split) => split,
        Err(error) => fail("slice_from_prefix", error),
    }
}

/// Writes a value's bytes into a buffer of exactly its size, at any address, or says why it
/// cannot ([`SizeMismatch`](CastError::SizeMismatch)).
///
/// ```
/// use memcraft::CastError;
/// let mut out = [0u8; 4];
/// memcraft::try_write_to(&0x0102_0304u32, &mut out).unwrap();
/// assert_eq!(out, 0x0102_0304u32.to_ne_bytes());
/// assert_eq!(memcraft::try_write_to(&1u16, &mut out), Err(CastError::SizeMismatch));
/// ```
#[inline]
pub fn try_write_to<T: NoUninit>(value: &T, bytes: &mut [u8]) -> Result<(), CastError> {
    if bytes.len() != size_of::<T>() {
        return Err(CastError::SizeMismatch);
    }
    bytes.copy_from_slice(crate::bytes_of(value));
    Ok(())
}

/// Writes a value's bytes into a buffer of exactly its size; panics where [`try_write_to`]
/// fails.
///
/// ```
/// let mut out = [0u8; 2];
/// memcraft::write_to(&[7u8, 8], &mut out);
/// assert_eq!(out, [7, 8]);
/// ```
#[inline]
#[track_caller]
pub fn write_to<T: NoUninit>(value: &T, bytes: &mut [u8]) {
    if let Err(error) = try_write_to(value, bytes) {
        fail("write_to", error)
    }
}

/// Writes a value's bytes at the front of a buffer, at any address, and gives the rest back
/// to write what follows, or says why it cannot.
///
/// The buffer must hold at least `size_of::<T>()` bytes
/// ([`SizeMismatch`](CastError::SizeMismatch)); nothing is written when it does not.
///
/// ```
/// let mut out = [0u8; 6];
/// let rest = memcraft::try_write_to_prefix(&[0xCAu8, 0xFE], &mut out).unwrap();
/// let rest = memcraft::try_write_to_prefix(&0u32, rest).unwrap();
/// assert!(rest.is_empty());
/// assert_eq!(out, [0xCA, 0xFE, 0, 0, 0, 0]);
/// ```
#[inline]
pub fn try_write_to_prefix<'a, T: NoUninit>(
    value: &T,
    bytes: &'a mut [u8],
) -> Result<&'a mut [u8], CastError> {
    let end = prefix_end(bytes.len(), size_of::<T>())?;
    let (head, rest) = bytes.split_at_mut(end);
    head.copy_from_slice(crate::bytes_of(value));
    Ok(rest)
}

/// Writes a value's bytes at the front of a buffer; panics where [`try_write_to_prefix`]
/// fails.
///
/// ```
/// let mut out = [0u8; 3];
/// let rest = memcraft::write_to_prefix(&1u8, &mut out);
/// assert_eq!(rest.len(), 2);
/// ```
#[inline]
#[track_caller]
pub fn write_to_prefix<'a, T: NoUninit>(value: &T, bytes: &'a mut [u8]) -> &'a mut [u8] {
    match try_write_to_prefix(value, bytes) {
        Ok(rest) => rest,
        Err(error) => fail("write_to_prefix", error),
    }
}
