//! Zeroed and reinterpreted allocations (the `alloc` feature).

use alloc::alloc::{alloc_zeroed, handle_alloc_error, Layout};
use alloc::boxed::Box;
use alloc::vec::Vec;
use core::mem::{align_of, size_of, ManuallyDrop};
use core::ptr::NonNull;

use crate::cast::output_len;
use crate::error::{fail, CastError};
use crate::{AnyBitPattern, NoUninit, Zeroable};

/// `len` values that occupy no memory: `len` is 0 or `T` is zero-sized.
///
/// Built in one step: collecting `len` zero-sized values one by one could take `usize::MAX`
/// iterations.
// The lint is about vectors of sized elements, which the assertion rules out.
#[allow(clippy::uninit_vec)]
pub(crate) fn vec_without_bytes<T: Zeroable>(len: usize) -> Vec<T> {
    assert!(len == 0 || size_of::<T>() == 0);
    let mut elements = Vec::new();
    // SAFETY: nothing is added, or `T` is zero-sized: a `Vec` of those has room for
    // `usize::MAX` without memory, and a value without bytes is the all-zero one, valid for a
    // `Zeroable` type.
    unsafe { elements.set_len(len) };
    elements
}

/// The box of a zero-sized `T`, which owns no memory.
///
/// Never a `Box::new(value)`: an unoptimised build reserves stack for `value` in every caller's
/// frame, even when this branch is not taken, and a caller may be instantiated with a `T` of
/// megabytes.
///
/// # Safety
///
/// `T` is zero-sized, and its value without bytes is valid.
pub(crate) unsafe fn box_without_bytes<T>() -> Box<T> {
    debug_assert_eq!(size_of::<T>(), 0);
    // SAFETY: a box of a zero-sized type holds a dangling, aligned, non-null pointer and is
    // never deallocated; the value is valid by the caller's promise.
    unsafe { Box::from_raw(NonNull::<T>::dangling().as_ptr()) }
}

/// Why zeroed memory could not be had: a size past `isize::MAX`, or the allocator's refusal
/// of this layout.
enum ZeroedFailure {
    SizeOverflow,
    Allocation(Layout),
}

impl ZeroedFailure {
    fn error(&self) -> CastError {
        match self {
            ZeroedFailure::SizeOverflow => CastError::SizeOverflow,
            ZeroedFailure::Allocation(_) => CastError::AllocationFailed,
        }
    }

    /// The panicking forms' answer: a size overflow panics with the function's name, an
    /// allocation failure goes to the allocation error handler, as in the standard library.
    #[cold]
    #[track_caller]
    fn fail(self, operation: &str) -> ! {
        match self {
            ZeroedFailure::SizeOverflow => fail(operation, CastError::SizeOverflow),
            ZeroedFailure::Allocation(layout) => handle_alloc_error(layout),
        }
    }
}

fn allocate_zeroed_box<T: Zeroable>() -> Result<Box<T>, ZeroedFailure> {
    let layout = Layout::new::<T>();
    if layout.size() == 0 {
        // SAFETY: a value without bytes is the all-zero one, valid for a `Zeroable` type.
        return Ok(unsafe { box_without_bytes() });
    }
    // SAFETY: the layout has a non-zero size.
    let memory = unsafe { alloc_zeroed(layout) }.cast::<T>();
    if memory.is_null() {
        return Err(ZeroedFailure::Allocation(layout));
    }
    // SAFETY: the memory was allocated by the global allocator with `T`'s layout, and all
    // zeros is a valid `T`.
    Ok(unsafe { Box::from_raw(memory) })
}

fn allocate_zeroed_slice<T: Zeroable>(len: usize) -> Result<Box<[T]>, ZeroedFailure> {
    let Ok(layout) = Layout::array::<T>(len) else {
        return Err(ZeroedFailure::SizeOverflow);
    };
    if layout.size() == 0 {
        // Nothing to allocate: an empty slice, or zero-sized elements.
        return Ok(vec_without_bytes(len).into_boxed_slice());
    }
    // SAFETY: the layout has a non-zero size.
    let memory = unsafe { alloc_zeroed(layout) }.cast::<T>();
    if memory.is_null() {
        return Err(ZeroedFailure::Allocation(layout));
    }
    let elements = core::ptr::slice_from_raw_parts_mut(memory, len);
    // SAFETY: allocated by the global allocator with the layout of `[T; len]`, and all zeros
    // is a valid `T`.
    Ok(unsafe { Box::from_raw(elements) })
}

/// A zeroed value on the heap, allocated as zeroed memory (it never lives on the stack, so a
/// large `T` is fine, even in a debug build on a small thread stack).
///
/// An allocation failure goes to the allocation error handler, as `Box::new`'s does; see
/// [`try_zeroed_box`] to have it as an error.
///
/// ```
/// let table: Box<[u64; 1 << 16]> = memcraft::zeroed_box();
/// assert!(table.iter().all(|&x| x == 0));
/// ```
#[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
pub fn zeroed_box<T: Zeroable>() -> Box<T> {
    match allocate_zeroed_box() {
        Ok(value) => value,
        Err(failure) => failure.fail("zeroed_box"),
    }
}

/// A zeroed value on the heap, or [`AllocationFailed`](CastError::AllocationFailed) when the
/// allocator refuses the memory.
///
/// ```
/// let table = memcraft::try_zeroed_box::<[u32; 1024]>().unwrap();
/// assert_eq!(table[1023], 0);
/// ```
#[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
pub fn try_zeroed_box<T: Zeroable>() -> Result<Box<T>, CastError> {
    allocate_zeroed_box().map_err(|failure| failure.error())
}

/// A boxed slice of `len` zeroed elements, allocated as zeroed memory.
///
/// Panics when the total size would exceed `isize::MAX` bytes; an allocation failure goes to
/// the allocation error handler. [`try_zeroed_slice_box`] returns both as errors.
///
/// ```
/// let samples: Box<[f32]> = memcraft::zeroed_slice_box(4);
/// assert_eq!(&*samples, &[0.0; 4]);
/// ```
#[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
#[track_caller]
pub fn zeroed_slice_box<T: Zeroable>(len: usize) -> Box<[T]> {
    match allocate_zeroed_slice(len) {
        Ok(elements) => elements,
        Err(failure) => failure.fail("zeroed_slice_box"),
    }
}

/// A boxed slice of `len` zeroed elements, or why it cannot be had:
/// [`SizeOverflow`](CastError::SizeOverflow) when the total size would exceed `isize::MAX`
/// bytes, [`AllocationFailed`](CastError::AllocationFailed) when the allocator refuses it.
///
/// ```
/// use memcraft::CastError;
/// assert_eq!(memcraft::try_zeroed_slice_box::<u16>(3).unwrap().len(), 3);
/// assert_eq!(memcraft::try_zeroed_slice_box::<u64>(usize::MAX / 4), Err(CastError::SizeOverflow));
/// ```
#[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
pub fn try_zeroed_slice_box<T: Zeroable>(len: usize) -> Result<Box<[T]>, CastError> {
    allocate_zeroed_slice(len).map_err(|failure| failure.error())
}

/// A vector of `len` zeroed elements, allocated as zeroed memory, without spare capacity.
///
/// Fails as [`zeroed_slice_box`] does.
///
/// ```
/// let counts: Vec<u32> = memcraft::zeroed_vec(3);
/// assert_eq!(counts, [0, 0, 0]);
/// ```
#[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
#[track_caller]
pub fn zeroed_vec<T: Zeroable>(len: usize) -> Vec<T> {
    match allocate_zeroed_slice(len) {
        Ok(elements) => elements.into_vec(),
        Err(failure) => failure.fail("zeroed_vec"),
    }
}

/// A vector of `len` zeroed elements, or why it cannot be had (as in
/// [`try_zeroed_slice_box`]).
///
/// ```
/// let counts = memcraft::try_zeroed_vec::<u8>(2).unwrap();
/// assert_eq!(counts, [0, 0]);
/// ```
#[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
pub fn try_zeroed_vec<T: Zeroable>(len: usize) -> Result<Vec<T>, CastError> {
    try_zeroed_slice_box(len).map(<[T]>::into_vec)
}

/// Appends `additional` zeroed elements to a vector, or says why it cannot:
/// [`SizeOverflow`](CastError::SizeOverflow) when the new length would not fit in memory
/// (for zero-sized elements: in a `usize`), [`AllocationFailed`](CastError::AllocationFailed)
/// when the allocator refuses the room. The vector is unchanged on failure.
///
/// ```
/// let mut row = vec![1u32, 2];
/// memcraft::try_zeroed_extend(&mut row, 2).unwrap();
/// assert_eq!(row, [1, 2, 0, 0]);
/// ```
#[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
pub fn try_zeroed_extend<T: Zeroable>(
    elements: &mut Vec<T>,
    additional: usize,
) -> Result<(), CastError> {
    let new_len = zeroed_extend_len(elements, additional)?;
    if elements.try_reserve(additional).is_err() {
        return Err(CastError::AllocationFailed);
    }
    // SAFETY: there is room for `additional` more elements.
    unsafe { zero_spare(elements, new_len) };
    Ok(())
}

/// Appends `additional` zeroed elements to a vector; panics when the new length would not
/// fit in memory, and an allocation failure goes to the allocation error handler.
///
/// ```
/// let mut counts: Vec<u64> = Vec::new();
/// memcraft::zeroed_extend(&mut counts, 3);
/// assert_eq!(counts, [0, 0, 0]);
/// ```
#[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
#[track_caller]
pub fn zeroed_extend<T: Zeroable>(elements: &mut Vec<T>, additional: usize) {
    let new_len = match zeroed_extend_len(elements, additional) {
        Ok(new_len) => new_len,
        Err(error) => fail("zeroed_extend", error),
    };
    elements.reserve(additional);
    // SAFETY: there is room for `additional` more elements.
    unsafe { zero_spare(elements, new_len) };
}

/// The length of `elements` grown by `additional`, if a vector can have it.
fn zeroed_extend_len<T>(elements: &[T], additional: usize) -> Result<usize, CastError> {
    match elements.len().checked_add(additional) {
        Some(new_len) if Layout::array::<T>(new_len).is_ok() => Ok(new_len),
        _ => Err(CastError::SizeOverflow),
    }
}

/// Zeroes the elements from `elements.len()` to `new_len` and takes them into the vector.
///
/// # Safety
///
/// The capacity is at least `new_len`.
unsafe fn zero_spare<T: Zeroable>(elements: &mut Vec<T>, new_len: usize) {
    let len = elements.len();
    // SAFETY: the spare capacity holds `new_len - len` elements (none written for zero-sized
    // ones); all zeros is a valid `T`.
    unsafe {
        core::ptr::write_bytes(elements.as_mut_ptr().add(len), 0, new_len - len);
        elements.set_len(new_len);
    }
}

/// Copies bytes at any address into a new vector of elements aligned for `T`, or says why it
/// cannot.
///
/// The byte length must be a whole number of elements
/// ([`TrailingBytes`](CastError::TrailingBytes)); zero-sized elements come only from an empty
/// input ([`SizeMismatch`](CastError::SizeMismatch) otherwise), as in
/// [`try_cast_slice`](crate::try_cast_slice). [`AllocationFailed`](CastError::AllocationFailed)
/// when the allocator refuses the vector.
///
/// ```
/// let file = [0xFF, 1, 0, 2, 0];
/// let words: Vec<u16> = memcraft::try_collect_vec(&file[1..]).unwrap();
/// assert_eq!(words, [u16::from_ne_bytes([1, 0]), u16::from_ne_bytes([2, 0])]);
/// ```
#[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
pub fn try_collect_vec<T: AnyBitPattern>(bytes: &[u8]) -> Result<Vec<T>, CastError> {
    let len = output_len::<u8, T>(bytes.len())?;
    if len == 0 || size_of::<T>() == 0 {
        return Ok(vec_without_bytes(len));
    }
    let mut elements = Vec::<T>::new();
    if elements.try_reserve_exact(len).is_err() {
        return Err(CastError::AllocationFailed);
    }
    // SAFETY: room for `len` elements, which is `bytes.len()` bytes, initialised from the
    // input; every bit pattern is a valid `T`.
    unsafe {
        core::ptr::copy_nonoverlapping(
            bytes.as_ptr(),
            elements.as_mut_ptr().cast::<u8>(),
            bytes.len(),
        );
        elements.set_len(len);
    }
    Ok(elements)
}

/// Copies bytes at any address into a new vector; panics where [`try_collect_vec`] fails.
///
/// ```
/// let bytes = [1u8, 2, 3, 4, 5, 6, 7, 8];
/// let pairs: Vec<[u8; 2]> = memcraft::collect_vec(&bytes[2..]);
/// assert_eq!(pairs, [[3, 4], [5, 6], [7, 8]]);
/// ```
#[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
#[track_caller]
pub fn collect_vec<T: AnyBitPattern>(bytes: &[u8]) -> Vec<T> {
    match try_collect_vec(bytes) {
        Ok(elements) => elements,
        Err(error) => fail("collect_vec", error),
    }
}

/// Whether a box of `A` can be reused as a box of `B`: `Ok(true)` when the allocation is
/// kept, `Ok(false)` when the result has no bytes (and no allocation).
pub(crate) fn box_cast_reuses<A, B>() -> Result<bool, CastError> {
    if size_of::<A>() != size_of::<B>() {
        return Err(CastError::SizeMismatch);
    }
    if size_of::<B>() == 0 {
        // Zero-sized boxes hold no allocation, so their alignments need not agree.
        return Ok(false);
    }
    if align_of::<A>() != align_of::<B>() {
        return Err(CastError::AlignmentMismatch);
    }
    Ok(true)
}

/// The length of `len` `A`s cast in their allocation into `B`s, and whether that allocation
/// is kept (the result has bytes): the rules of the boxed-slice and vector casts, before the
/// vector's capacity.
pub(crate) fn slice_cast_reuses<A, B>(len: usize) -> Result<(usize, bool), CastError> {
    let len = output_len::<A, B>(len)?;
    if len == 0 || size_of::<B>() == 0 {
        // The result has no bytes, so it needs no allocation (nor equal alignments).
        return Ok((len, false));
    }
    if align_of::<A>() != align_of::<B>() {
        return Err(CastError::AlignmentMismatch);
    }
    Ok((len, true))
}

/// Reinterprets a box as one of another type, or gives it back with the reason.
///
/// The two types must have the same size ([`SizeMismatch`](CastError::SizeMismatch)) and the
/// same alignment ([`AlignmentMismatch`](CastError::AlignmentMismatch)), since the allocation
/// is freed with the output type's layout.
///
/// ```
/// let boxed = Box::new([1u8, 2, 3, 4]);
/// let boxed: Box<[i8; 4]> = memcraft::try_cast_box(boxed).unwrap();
/// assert_eq!(*boxed, [1, 2, 3, 4]);
/// ```
#[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
pub fn try_cast_box<A: NoUninit, B: AnyBitPattern>(
    value: Box<A>,
) -> Result<Box<B>, (CastError, Box<A>)> {
    match box_cast_reuses::<A, B>() {
        Ok(true) => {}
        Ok(false) => {
            drop(value);
            // SAFETY: a value without bytes is the all-zero one, valid for an `AnyBitPattern`
            // type.
            return Ok(unsafe { box_without_bytes() });
        }
        Err(error) => return Err((error, value)),
    }
    let memory = Box::into_raw(value).cast::<B>();
    // SAFETY: allocated by the global allocator with a layout equal to `B`'s, holding
    // initialised bytes that are a valid `B`.
    Ok(unsafe { Box::from_raw(memory) })
}

/// Reinterprets a box as one of another type; panics where [`try_cast_box`] fails.
#[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
#[track_caller]
pub fn cast_box<A: NoUninit, B: AnyBitPattern>(value: Box<A>) -> Box<B> {
    match try_cast_box(value) {
        Ok(value) => value,
        Err((error, _)) => fail("cast_box", error),
    }
}

/// Reinterprets a boxed slice as one of another element type, or gives it back with the
/// reason.
///
/// The element types must have the same alignment
/// ([`AlignmentMismatch`](CastError::AlignmentMismatch)); the length rules of
/// [`try_cast_slice`](crate::try_cast_slice) apply.
///
/// ```
/// let pixels: Box<[[u8; 4]]> = vec![[1, 2, 3, 4]; 2].into_boxed_slice();
/// let bytes: Box<[u8]> = memcraft::try_cast_slice_box(pixels).unwrap();
/// assert_eq!(bytes.len(), 8);
/// ```
// The input comes back beside the error so that a refused cast loses nothing.
#[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
#[allow(clippy::type_complexity)]
pub fn try_cast_slice_box<A: NoUninit, B: AnyBitPattern>(
    elements: Box<[A]>,
) -> Result<Box<[B]>, (CastError, Box<[A]>)> {
    let len = match slice_cast_reuses::<A, B>(elements.len()) {
        Ok((len, true)) => len,
        Ok((len, false)) => return Ok(vec_without_bytes(len).into()),
        Err(error) => return Err((error, elements)),
    };
    let memory = Box::into_raw(elements).cast::<B>();
    let elements = core::ptr::slice_from_raw_parts_mut(memory, len);
    // SAFETY: the allocation has `len * size_of::<B>()` bytes (the input's byte length) and
    // `B`'s alignment, which is the layout of `[B; len]`; its bytes are initialised and valid
    // as `B`s.
    Ok(unsafe { Box::from_raw(elements) })
}

/// Reinterprets a boxed slice as one of another element type; panics where
/// [`try_cast_slice_box`] fails.
#[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
#[track_caller]
pub fn cast_slice_box<A: NoUninit, B: AnyBitPattern>(elements: Box<[A]>) -> Box<[B]> {
    match try_cast_slice_box(elements) {
        Ok(elements) => elements,
        Err((error, _)) => fail("cast_slice_box", error),
    }
}

/// Reinterprets a vector as one of another element type, keeping its allocation, or gives
/// it back with the reason.
///
/// The length rules of [`try_cast_slice`](crate::try_cast_slice) apply to the length. A
/// result without bytes (an empty vector, or zero-sized output elements) needs no memory: it
/// is a new vector that has not allocated, whatever the alignments, and the input's
/// allocation is freed. Any other result is the input's allocation, which is freed later with
/// the output type's alignment, so the element types must have the same alignment
/// ([`AlignmentMismatch`](CastError::AlignmentMismatch)): a non-empty `Vec<u8>` to `Vec<u32>`
/// fails whatever the address. The capacity in bytes must also be a whole number of output
/// elements: when it is not, the vector is shrunk to its length first, and
/// [`TrailingBytes`](CastError::TrailingBytes) is returned if that does not help.
///
/// ```
/// let pixels: Vec<[u8; 4]> = vec![[0, 0, 0, 255]; 3];
/// let bytes: Vec<u8> = memcraft::try_cast_vec(pixels).unwrap();
/// assert_eq!(bytes.len(), 12);
/// ```
#[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
pub fn try_cast_vec<A: NoUninit, B: AnyBitPattern>(
    mut elements: Vec<A>,
) -> Result<Vec<B>, (CastError, Vec<A>)> {
    let len = match slice_cast_reuses::<A, B>(elements.len()) {
        Ok((len, true)) => len,
        Ok((len, false)) => return Ok(vec_without_bytes(len)),
        Err(error) => return Err((error, elements)),
    };
    // `A` is not zero-sized either here: `output_len` refuses mixing with a non-empty input.
    let mut capacity = output_len::<A, B>(elements.capacity());
    if capacity.is_err() {
        elements.shrink_to_fit();
        capacity = output_len::<A, B>(elements.capacity());
    }
    let capacity = match capacity {
        Ok(capacity) => capacity,
        Err(error) => return Err((error, elements)),
    };
    let mut elements = ManuallyDrop::new(elements);
    let memory = elements.as_mut_ptr().cast::<B>();
    // SAFETY: the allocation came from the global allocator with `B`'s alignment and
    // `capacity * size_of::<B>()` bytes (the input's capacity in bytes); its first
    // `len * size_of::<B>()` bytes are the input's initialised elements, valid as `B`s. The
    // input is not dropped.
    Ok(unsafe { Vec::from_raw_parts(memory, len, capacity) })
}

/// Reinterprets a vector as one of another element type; panics where [`try_cast_vec`]
/// fails.
#[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
#[track_caller]
pub fn cast_vec<A: NoUninit, B: AnyBitPattern>(elements: Vec<A>) -> Vec<B> {
    match try_cast_vec(elements) {
        Ok(elements) => elements,
        Err((error, _)) => fail("cast_vec", error),
    }
}
