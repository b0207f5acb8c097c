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
fn vec_without_bytes<T: Zeroable>(len: usize) -> Vec<T> {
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
unsafe fn box_without_bytes<T>() -> Box<T> {
    debug_assert_eq!(size_of::<T>(), 0);
    // SAFETY: a box of a zero-sized type holds a dangling, aligned, non-null pointer and is
    // never deallocated; the value is valid by the caller's promise.
    unsafe { Box::from_raw(NonNull::<T>::dangling().as_ptr()) }
}

/// A zeroed value on the heap, allocated as zeroed memory (it never lives on the stack, so a
/// large `T` is fine, even in a debug build on a small thread stack).
///
/// ```
/// let table: Box<[u64; 1 << 16]> = memcraft::zeroed_box();
/// assert!(table.iter().all(|&x| x == 0));
/// ```
pub fn zeroed_box<T: Zeroable>() -> Box<T> {
    let layout = Layout::new::<T>();
    if layout.size() == 0 {
        // SAFETY: a value without bytes is the all-zero one, valid for a `Zeroable` type.
        return unsafe { box_without_bytes() };
    }
    // SAFETY: the layout has a non-zero size.
    let memory = unsafe { alloc_zeroed(layout) }.cast::<T>();
    if memory.is_null() {
        handle_alloc_error(layout);
    }
    // SAFETY: the memory was allocated by the global allocator with `T`'s layout, and all
    // zeros is a valid `T`.
    unsafe { Box::from_raw(memory) }
}

/// A boxed slice of `len` zeroed elements, allocated as zeroed memory.
///
/// Panics when the total size would exceed `isize::MAX` bytes.
///
/// ```
/// let samples: Box<[f32]> = memcraft::zeroed_slice_box(4);
/// assert_eq!(&*samples, &[0.0; 4]);
/// ```
pub fn zeroed_slice_box<T: Zeroable>(len: usize) -> Box<[T]> {
    let layout = match Layout::array::<T>(len) {
        Ok(layout) => layout,
        Err(_) => panic!("zeroed_slice_box failed: {len} elements do not fit in memory"),
    };
    if layout.size() == 0 {
        // Nothing to allocate: an empty slice, or zero-sized elements.
        return vec_without_bytes(len).into_boxed_slice();
    }
    // SAFETY: the layout has a non-zero size.
    let memory = unsafe { alloc_zeroed(layout) }.cast::<T>();
    if memory.is_null() {
        handle_alloc_error(layout);
    }
    let elements = core::ptr::slice_from_raw_parts_mut(memory, len);
    // SAFETY: allocated by the global allocator with the layout of `[T; len]`, and all zeros
    // is a valid `T`.
    unsafe { Box::from_raw(elements) }
}

/// A vector of `len` zeroed elements, allocated as zeroed memory, without spare capacity.
///
/// ```
/// let counts: Vec<u32> = memcraft::zeroed_vec(3);
/// assert_eq!(counts, [0, 0, 0]);
/// ```
pub fn zeroed_vec<T: Zeroable>(len: usize) -> Vec<T> {
    zeroed_slice_box(len).into_vec()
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
pub fn try_cast_box<A: NoUninit, B: AnyBitPattern>(
    value: Box<A>,
) -> Result<Box<B>, (CastError, Box<A>)> {
    if size_of::<A>() != size_of::<B>() {
        return Err((CastError::SizeMismatch, value));
    }
    if size_of::<B>() == 0 {
        // Zero-sized boxes hold no allocation, so their alignments need not agree.
        drop(value);
        // SAFETY: a value without bytes is the all-zero one, valid for an `AnyBitPattern` type.
        return Ok(unsafe { box_without_bytes() });
    }
    if align_of::<A>() != align_of::<B>() {
        return Err((CastError::AlignmentMismatch, value));
    }
    let memory = Box::into_raw(value).cast::<B>();
    // SAFETY: allocated by the global allocator with a layout equal to `B`'s, holding
    // initialised bytes that are a valid `B`.
    Ok(unsafe { Box::from_raw(memory) })
}

/// Reinterprets a box as one of another type; panics where [`try_cast_box`] fails.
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
#[allow(clippy::type_complexity)]
pub fn try_cast_slice_box<A: NoUninit, B: AnyBitPattern>(
    elements: Box<[A]>,
) -> Result<Box<[B]>, (CastError, Box<[A]>)> {
    let len = match output_len::<A, B>(elements.len()) {
        Ok(len) => len,
        Err(error) => return Err((error, elements)),
    };
    if len == 0 || size_of::<B>() == 0 {
        // The result has no bytes, so it needs no allocation (nor equal alignments).
        return Ok(vec_without_bytes(len).into());
    }
    if align_of::<A>() != align_of::<B>() {
        return Err((CastError::AlignmentMismatch, elements));
    }
    let memory = Box::into_raw(elements).cast::<B>();
    let elements = core::ptr::slice_from_raw_parts_mut(memory, len);
    // SAFETY: the allocation has `len * size_of::<B>()` bytes (the input's byte length) and
    // `B`'s alignment, which is the layout of `[B; len]`; its bytes are initialised and valid
    // as `B`s.
    Ok(unsafe { Box::from_raw(elements) })
}

/// Reinterprets a boxed slice as one of another element type; panics where
/// [`try_cast_slice_box`] fails.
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
pub fn try_cast_vec<A: NoUninit, B: AnyBitPattern>(
    mut elements: Vec<A>,
) -> Result<Vec<B>, (CastError, Vec<A>)> {
    let len = match output_len::<A, B>(elements.len()) {
        Ok(len) => len,
        Err(error) => return Err((error, elements)),
    };
    if len == 0 || size_of::<B>() == 0 {
        // The result has no bytes, so it needs no allocation (nor equal alignments).
        return Ok(vec_without_bytes(len));
    }
    if align_of::<A>() != align_of::<B>() {
        return Err((CastError::AlignmentMismatch, elements));
    }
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
#[track_caller]
pub fn cast_vec<A: NoUninit, B: AnyBitPattern>(elements: Vec<A>) -> Vec<B> {
    match try_cast_vec(elements) {
        Ok(elements) => elements,
        Err((error, _)) => fail("cast_vec", error),
    }
}
