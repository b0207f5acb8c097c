//! Reinterpreting values, references and slices of plain-data types.

use core::mem::{align_of, size_of};
use core::ptr::{self, NonNull};
use core::slice;

use crate::error::{fail, CastError};
use crate::{AnyBitPattern, NoUninit, Zeroable};

/// Whether `pointer` is a valid address for a `B`.
#[inline(always)]
pub(crate) fn is_aligned_for<B>(pointer: *const u8) -> bool {
    pointer as usize % align_of::<B>() == 0
}

/// Checks that the `byte_len` bytes at `bytes` can be viewed as one `B`, and returns the
/// pointer to view them through.
///
/// A zero-sized `B` gets a dangling pointer of its own alignment, so it never fails on the
/// address of its (empty) input.
#[inline]
pub(crate) fn view_one<B>(bytes: *mut u8, byte_len: usize) -> Result<*mut B, CastError> {
    if byte_len != size_of::<B>() {
        return Err(CastError::SizeMismatch);
    }
    if size_of::<B>() == 0 {
        return Ok(NonNull::dangling().as_ptr());
    }
    if !is_aligned_for::<B>(bytes) {
        return Err(CastError::AlignmentMismatch);
    }
    Ok(bytes.cast())
}

/// The number of `B`s in the bytes of `len` `A`s.
#[inline]
pub(crate) fn output_len<A, B>(len: usize) -> Result<usize, CastError> {
    let (input_size, output_size) = (size_of::<A>(), size_of::<B>());
    if input_size == output_size {
        Ok(len)
    } else if len == 0 {
        Ok(0)
    } else if input_size == 0 || output_size == 0 {
        Err(CastError::SizeMismatch)
    } else {
        // Cannot overflow: `len` elements of `A` exist in memory.
        let byte_len = len * input_size;
        if byte_len % output_size == 0 {
            Ok(byte_len / output_size)
        } else {
            Err(CastError::TrailingBytes)
        }
    }
}

/// Checks that `len` `A`s at `elements` can be viewed as `B`s, and returns the pointer and
/// the number of `B`s.
///
/// An empty or zero-sized result gets a dangling pointer of `B`'s alignment.
#[inline]
pub(crate) fn view_many<A, B>(elements: *mut A, len: usize) -> Result<(*mut B, usize), CastError> {
    let out_len = output_len::<A, B>(len)?;
    if out_len == 0 || size_of::<B>() == 0 {
        return Ok((NonNull::dangling().as_ptr(), out_len));
    }
    if align_of::<B>() > align_of::<A>() && !is_aligned_for::<B>(elements.cast()) {
        return Err(CastError::AlignmentMismatch);
    }
    Ok((elements.cast(), out_len))
}

/// The bytes of a value.
///
/// ```
/// assert_eq!(memcraft::bytes_of(&0x0102_0304u32), 0x0102_0304u32.to_ne_bytes());
/// ```
#[inline]
pub fn bytes_of<T: NoUninit>(value: &T) -> &[u8] {
    // SAFETY: a `NoUninit` value has `size_of::<T>()` initialised bytes and no interior
    // mutability; the borrow of `value` covers the result.
    unsafe { slice::from_raw_parts((value as *const T).cast::<u8>(), size_of::<T>()) }
}

/// The bytes of a value, writable.
///
/// Any bytes may be written, so `T` must accept every bit pattern as well.
///
/// ```
/// let mut x = 0u32;
/// memcraft::bytes_of_mut(&mut x).copy_from_slice(&7u32.to_ne_bytes());
/// assert_eq!(x, 7);
/// ```
#[inline]
pub fn bytes_of_mut<T: NoUninit + AnyBitPattern>(value: &mut T) -> &mut [u8] {
    // SAFETY: as in `bytes_of`; whatever is written leaves a valid `T` (`AnyBitPattern`).
    unsafe { slice::from_raw_parts_mut((value as *mut T).cast::<u8>(), size_of::<T>()) }
}

/// Views bytes as a value, or says why they cannot be.
///
/// The slice must be exactly `size_of::<T>()` long ([`SizeMismatch`](CastError::SizeMismatch))
/// and aligned for `T` ([`AlignmentMismatch`](CastError::AlignmentMismatch)). To read a value
/// out of bytes at any address, use [`try_read_from_bytes`].
///
/// ```
/// use memcraft::CastError;
/// let words = [1u32, 2];
/// let bytes = memcraft::bytes_of(&words);
/// assert_eq!(memcraft::try_from_bytes::<[u32; 2]>(bytes), Ok(&[1, 2]));
/// assert_eq!(memcraft::try_from_bytes::<u32>(bytes), Err(CastError::SizeMismatch));
/// ```
#[inline]
pub fn try_from_bytes<T: AnyBitPattern>(bytes: &[u8]) -> Result<&T, CastError> {
    let pointer = view_one::<T>(bytes.as_ptr().cast_mut(), bytes.len())?;
    // SAFETY: `view_one` checked the size and the address; the bytes are initialised and
    // every bit pattern is a valid `T`. Nothing is written through the pointer.
    Ok(unsafe { &*pointer })
}

/// Views bytes as a value; panics where [`try_from_bytes`] fails.
///
/// ```
/// let bytes = memcraft::bytes_of(&[0u16; 2]);
/// let pair: &[u16; 2] = memcraft::from_bytes(bytes);
/// assert_eq!(pair, &[0, 0]);
/// ```
#[inline]
#[track_caller]
pub fn from_bytes<T: AnyBitPattern>(bytes: &[u8]) -> &T {
    match try_from_bytes(bytes) {
        Ok(value) => value,
        Err(error) => fail("from_bytes", error),
    }
}

/// Views writable bytes as a value, or says why they cannot be.
///
/// The rules of [`try_from_bytes`] apply; since the value can be written back, `T` must not
/// put uninitialised bytes into the slice either.
///
/// ```
/// let mut bytes = [0u32; 1];
/// let bytes = memcraft::bytes_of_mut(&mut bytes);
/// *memcraft::try_from_bytes_mut::<u32>(bytes).unwrap() = u32::MAX;
/// assert_eq!(bytes, [0xFF; 4]);
/// ```
#[inline]
pub fn try_from_bytes_mut<T: NoUninit + AnyBitPattern>(
    bytes: &mut [u8],
) -> Result<&mut T, CastError> {
    let pointer = view_one::<T>(bytes.as_mut_ptr(), bytes.len())?;
    // SAFETY: as in `try_from_bytes`; a `NoUninit` value written back keeps the bytes
    // initialised. The unique borrow moves into the result.
    Ok(unsafe { &mut *pointer })
}

/// Views writable bytes as a value; panics where [`try_from_bytes_mut`] fails.
#[inline]
#[track_caller]
pub fn from_bytes_mut<T: NoUninit + AnyBitPattern>(bytes: &mut [u8]) -> &mut T {
    match try_from_bytes_mut(bytes) {
        Ok(value) => value,
        Err(error) => fail("from_bytes_mut", error),
    }
}

/// Reads a value out of bytes at any address, or says why it cannot.
///
/// The slice must be exactly `size_of::<T>()` long; its alignment does not matter.
///
/// ```
/// let packet = [0xAA, 0x01, 0x00, 0x00, 0x00];
/// let value: u32 = memcraft::try_read_from_bytes(&packet[1..]).unwrap();
/// assert_eq!(value, u32::from_ne_bytes([1, 0, 0, 0]));
/// ```
#[inline]
pub fn try_read_from_bytes<T: AnyBitPattern>(bytes: &[u8]) -> Result<T, CastError> {
    if bytes.len() != size_of::<T>() {
        return Err(CastError::SizeMismatch);
    }
    // SAFETY: `size_of::<T>()` initialised bytes, read without an alignment requirement;
    // every bit pattern is a valid `T`.
    Ok(unsafe { ptr::read_unaligned(bytes.as_ptr().cast::<T>()) })
}

/// Reads a value out of bytes at any address; panics where [`try_read_from_bytes`] fails.
#[inline]
#[track_caller]
pub fn read_from_bytes<T: AnyBitPattern>(bytes: &[u8]) -> T {
    match try_read_from_bytes(bytes) {
        Ok(value) => value,
        Err(error) => fail("read_from_bytes", error),
    }
}

/// Reinterprets a value as another type of the same size, or says why it cannot.
///
/// ```
/// use memcraft::CastError;
/// assert_eq!(memcraft::try_cast::<f32, u32>(1.0), Ok(0x3F80_0000));
/// assert_eq!(memcraft::try_cast::<u32, u64>(1), Err(CastError::SizeMismatch));
/// ```
#[inline]
pub fn try_cast<A: NoUninit, B: AnyBitPattern>(value: A) -> Result<B, CastError> {
    if size_of::<A>() != size_of::<B>() {
        return Err(CastError::SizeMismatch);
    }
    // SAFETY: the same number of initialised bytes, read without an alignment requirement
    // (`B` may be more aligned than `A`); every bit pattern is a valid `B`.
    Ok(unsafe { ptr::read_unaligned((&value as *const A).cast::<B>()) })
}

/// Reinterprets a value as another type of the same size; panics where [`try_cast`] fails.
///
/// ```
/// let halves: [u16; 2] = memcraft::cast(u32::MAX);
/// assert_eq!(halves, [u16::MAX; 2]);
/// ```
#[inline]
#[track_caller]
pub fn cast<A: NoUninit, B: AnyBitPattern>(value: A) -> B {
    match try_cast(value) {
        Ok(value) => value,
        Err(error) => fail("cast", error),
    }
}

/// Views a reference as one to another type of the same size, or says why it cannot.
///
/// Fails with [`SizeMismatch`](CastError::SizeMismatch) when the sizes differ and with
/// [`AlignmentMismatch`](CastError::AlignmentMismatch) when `B` needs a larger alignment than
/// the value happens to have.
///
/// ```
/// let words = [1u16, 2];
/// let pair: &[u8; 4] = memcraft::try_cast_ref(&words).unwrap();
/// assert_eq!(pair, memcraft::bytes_of(&words));
/// ```
#[inline]
pub fn try_cast_ref<A: NoUninit, B: AnyBitPattern>(value: &A) -> Result<&B, CastError> {
    let pointer = view_one::<B>((value as *const A).cast_mut().cast(), size_of::<A>())?;
    // SAFETY: `view_one` checked the size and the address; `A`'s bytes are initialised and
    // valid as a `B`. Nothing is written through the pointer.
    Ok(unsafe { &*pointer })
}

/// Views a reference as one to another type of the same size; panics where
/// [`try_cast_ref`] fails.
#[inline]
#[track_caller]
pub fn cast_ref<A: NoUninit, B: AnyBitPattern>(value: &A) -> &B {
    match try_cast_ref(value) {
        Ok(value) => value,
        Err(error) => fail("cast_ref", error),
    }
}

/// Views a mutable reference as one to another type of the same size, or says why it cannot.
///
/// Both types must accept every bit pattern and have no uninitialised bytes, since each one
/// can write what the other then reads.
///
/// ```
/// let mut x = 0u32;
/// *memcraft::try_cast_mut::<u32, [u8; 4]>(&mut x).unwrap() = [1; 4];
/// assert_eq!(x, 0x0101_0101);
/// ```
#[inline]
pub fn try_cast_mut<A: NoUninit + AnyBitPattern, B: NoUninit + AnyBitPattern>(
    value: &mut A,
) -> Result<&mut B, CastError> {
    let pointer = view_one::<B>((value as *mut A).cast(), size_of::<A>())?;
    // SAFETY: as in `try_cast_ref`; what is written through the result is a valid `A`.
    Ok(unsafe { &mut *pointer })
}

/// Views a mutable reference as one to another type of the same size; panics where
/// [`try_cast_mut`] fails.
#[inline]
#[track_caller]
pub fn cast_mut<A: NoUninit + AnyBitPattern, B: NoUninit + AnyBitPattern>(value: &mut A) -> &mut B {
    match try_cast_mut(value) {
        Ok(value) => value,
        Err(error) => fail("cast_mut", error),
    }
}

/// Views a slice as a slice of another element type, or says why it cannot.
///
/// The result covers exactly the input's bytes:
///
/// - [`TrailingBytes`](CastError::TrailingBytes) when the input's byte length is not a
///   multiple of `size_of::<B>()`;
/// - [`AlignmentMismatch`](CastError::AlignmentMismatch) when `B` needs a larger alignment
///   than the slice happens to have;
/// - [`SizeMismatch`](CastError::SizeMismatch) when exactly one of the element types is
///   zero-sized and the slice is not empty (between two zero-sized types the length is kept).
///
/// An empty slice always casts to an empty slice.
///
/// ```
/// use memcraft::CastError;
/// let words = [0x0101u16, 0x0202, 0x0303];
/// assert_eq!(memcraft::try_cast_slice::<u16, u8>(&words).map(|b| b.len()), Ok(6));
/// assert_eq!(
///     memcraft::try_cast_slice::<u16, [u8; 4]>(&words),
///     Err(CastError::TrailingBytes),
/// );
/// ```
#[inline]
pub fn try_cast_slice<A: NoUninit, B: AnyBitPattern>(elements: &[A]) -> Result<&[B], CastError> {
    let (pointer, len) = view_many::<A, B>(elements.as_ptr().cast_mut(), elements.len())?;
    // SAFETY: `view_many` checked that the same bytes hold `len` `B`s at a suitable address
    // (or that the result has no bytes); they are initialised and valid as `B`s.
    Ok(unsafe { slice::from_raw_parts(pointer, len) })
}

/// Views a slice as a slice of another element type; panics where [`try_cast_slice`] fails.
///
/// ```
/// let pixels: [[u8; 4]; 2] = [[1, 2, 3, 4], [5, 6, 7, 8]];
/// let bytes: &[u8] = memcraft::cast_slice(&pixels);
/// assert_eq!(bytes, [1, 2, 3, 4, 5, 6, 7, 8]);
/// ```
#[inline]
#[track_caller]
pub fn cast_slice<A: NoUninit, B: AnyBitPattern>(elements: &[A]) -> &[B] {
    match try_cast_slice(elements) {
        Ok(elements) => elements,
        Err(error) => fail("cast_slice", error),
    }
}

/// Views a mutable slice as one of another element type, or says why it cannot.
///
/// The rules of [`try_cast_slice`] apply; both element types must accept every bit pattern
/// and have no uninitialised bytes.
///
/// ```
/// let mut words = [0u32; 2];
/// let bytes: &mut [u8] = memcraft::try_cast_slice_mut(&mut words).unwrap();
/// bytes.fill(0xFF);
/// assert_eq!(words, [u32::MAX; 2]);
/// ```
#[inline]
pub fn try_cast_slice_mut<A: NoUninit + AnyBitPattern, B: NoUninit + AnyBitPattern>(
    elements: &mut [A],
) -> Result<&mut [B], CastError> {
    let (pointer, len) = view_many::<A, B>(elements.as_mut_ptr(), elements.len())?;
    // SAFETY: as in `try_cast_slice`; what is written through the result is valid as `A`s.
    Ok(unsafe { slice::from_raw_parts_mut(pointer, len) })
}

/// Views a mutable slice as one of another element type; panics where
/// [`try_cast_slice_mut`] fails.
#[inline]
#[track_caller]
pub fn cast_slice_mut<A: NoUninit + AnyBitPattern, B: NoUninit + AnyBitPattern>(
    elements: &mut [A],
) -> &mut [B] {
    match try_cast_slice_mut(elements) {
        Ok(elements) => elements,
        Err(error) => fail("cast_slice_mut", error),
    }
}

/// The value whose bytes are all zero; the same as [`Zeroable::zeroed`].
///
/// ```
/// let origin: [f32; 3] = memcraft::zeroed();
/// assert_eq!(origin, [0.0; 3]);
/// ```
#[inline]
pub fn zeroed<T: Zeroable>() -> T {
    T::zeroed()
}

/// Sets every element of a slice to its all-zero value.
///
/// Types without drop glue get their bytes zeroed in one go; the others (such as
/// `Option<Box<T>>`) are assigned one by one, so that the values they held are dropped.
///
/// ```
/// let mut samples = [1.5f32, -2.0, 8.0];
/// memcraft::fill_zeroes(&mut samples[1..]);
/// assert_eq!(samples, [1.5, 0.0, 0.0]);
/// ```
#[inline]
pub fn fill_zeroes<T: Zeroable>(elements: &mut [T]) {
    if core::mem::needs_drop::<T>() {
        for element in elements {
            *element = T::zeroed();
        }
    } else {
        // SAFETY: the slice's elements are writable, and all zeros is a valid `T`; the values
        // overwritten need no drop.
        unsafe { ptr::write_bytes(elements.as_mut_ptr(), 0, elements.len()) };
    }
}
