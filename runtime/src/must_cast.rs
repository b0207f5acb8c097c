//! Casts whose size and alignment requirements are checked at compile time.
//!
//! Each function evaluates an associated constant of [`Check`] for its two types: a pair that
//! breaks the rule fails to compile, so the function itself has no failure path. The constant
//! depends on the function's type parameters, so the compiler evaluates it when it
//! instantiates the function for concrete types, which `cargo build` does and `cargo check`
//! does not (it stops before instantiating generic functions). A call evaluated at compile
//! time, in a `const` or `static` item, is reported by `cargo check` too.

use core::marker::PhantomData;
use core::mem::{align_of, size_of};
use core::slice;

use crate::{AnyBitPattern, NoUninit};

struct Check<A, B>(PhantomData<(A, B)>);

impl<A, B> Check<A, B> {
    const SAME_SIZE: () =
        assert!(size_of::<A>() == size_of::<B>(), "must_cast: the two types have different sizes");

    const REFERENCE: () = assert!(
        size_of::<A>() == size_of::<B>() && align_of::<B>() <= align_of::<A>(),
        "must_cast_ref / must_cast_mut: the output type must have the input's size and at most \
         its alignment"
    );

    /// How many `B`s one `A` holds, once the slice rule holds; both zero-sized counts as one.
    const ELEMENTS_PER_INPUT: usize = {
        assert!(
            (size_of::<A>() == size_of::<B>()
                || (size_of::<B>() != 0
                    && size_of::<A>() != 0
                    && size_of::<A>() % size_of::<B>() == 0))
                && align_of::<B>() <= align_of::<A>(),
            "must_cast_slice: the input's element size must be a multiple of the output's \
             (both zero, or neither), and the output's alignment at most the input's"
        );
        if size_of::<B>() == 0 {
            1
        } else {
            size_of::<A>() / size_of::<B>()
        }
    };
}

/// Reinterprets a value's bytes as another type of the same size.
///
/// The sizes are compared at compile time: unlike [`cast`](crate::cast), this function
/// cannot panic. Alignment does not matter for a value, which is copied. It is a `const fn`.
///
/// ```
/// let bits: u32 = memcraft::must_cast(1.0f32);
/// assert_eq!(bits, 0x3F80_0000);
/// const HALVES: [u16; 2] = memcraft::must_cast(u32::MAX);
/// assert_eq!(HALVES, [u16::MAX; 2]);
/// ```
///
/// Types of different sizes do not compile (with `cargo build`, not with `cargo check`
/// unless the call is in a constant; see [the crate's notes](crate#compile-time-checked-casts)):
///
/// ```compile_fail,E0080
/// let wider: u64 = memcraft::must_cast(1u32);
/// ```
#[inline]
pub const fn must_cast<A: NoUninit, B: AnyBitPattern>(value: A) -> B {
    #[repr(C)]
    union Reinterpret<A: Copy, B: Copy> {
        from: A,
        to: B,
    }

    let () = Check::<A, B>::SAME_SIZE;
    // SAFETY: `A` and `B` have the same size (checked above), so the `B` read covers exactly
    // the `A`'s bytes, which are initialised (`NoUninit`) and valid as a `B` (`AnyBitPattern`).
    unsafe { Reinterpret::<A, B> { from: value }.to }
}

/// Views a reference as one to another type of the same size and no greater alignment.
///
/// The rule is checked at compile time, so the view cannot fail: any address of an `A` is
/// one of a `B`. It is a `const fn`.
///
/// ```
/// let words = [0x0102u16, 0x0304];
/// let bytes: &[u8; 4] = memcraft::must_cast_ref(&words);
/// assert_eq!(bytes, memcraft::bytes_of(&words));
/// ```
///
/// A more aligned output does not compile, even where the sizes agree:
///
/// ```compile_fail,E0080
/// let bytes = [0u8; 4];
/// let word: &u32 = memcraft::must_cast_ref(&bytes);
/// ```
#[inline]
pub const fn must_cast_ref<A: NoUninit, B: AnyBitPattern>(value: &A) -> &B {
    let () = Check::<A, B>::REFERENCE;
    // SAFETY: a `B` fits exactly in the `A`'s bytes, at an address aligned for it (checked
    // above); those bytes are initialised and valid as a `B`, and nothing writes through the
    // result. The lifetime is kept.
    unsafe { &*(value as *const A).cast::<B>() }
}

/// Views a mutable reference as one to another type of the same size and no greater
/// alignment.
///
/// The rule is that of [`must_cast_ref`], checked at compile time. Each type can write what
/// the other then reads, so both must accept every bit pattern and have no uninitialised
/// bytes.
///
/// ```
/// let mut value = 0u32;
/// *memcraft::must_cast_mut::<u32, [u8; 4]>(&mut value) = [1; 4];
/// assert_eq!(value, 0x0101_0101);
/// ```
///
/// ```compile_fail,E0080
/// let mut value = 0u32;
/// let wider: &mut u64 = memcraft::must_cast_mut(&mut value);
/// ```
#[inline]
pub fn must_cast_mut<A: NoUninit + AnyBitPattern, B: NoUninit + AnyBitPattern>(
    value: &mut A,
) -> &mut B {
    let () = Check::<A, B>::REFERENCE;
    // SAFETY: as in `must_cast_ref`; whatever is written through the result is a valid `A`.
    // The unique borrow moves into the result.
    unsafe { &mut *(value as *mut A).cast::<B>() }
}

/// Views a slice as a slice of another element type, each input element becoming a whole
/// number of output elements.
///
/// The rule, checked at compile time: `size_of::<A>()` is a multiple of `size_of::<B>()`
/// (equal sizes included), with `B` zero-sized exactly when `A` is; and
/// `align_of::<B>() <= align_of::<A>()`. The result covers the same bytes, with
/// `len * (size_of::<A>() / size_of::<B>())` elements (`len` between two zero-sized types).
/// So `&[u32]` views as `&[u8]` or `&[[u8; 2]]`, but `&[u8]` as `&[u32]`, whose length and
/// address depend on the slice, needs the checked [`cast_slice`](crate::cast_slice). It is a
/// `const fn`.
///
/// ```
/// let pixels: [[u8; 4]; 2] = [[1, 2, 3, 4], [5, 6, 7, 8]];
/// let bytes: &[u8] = memcraft::must_cast_slice(&pixels);
/// assert_eq!(bytes, [1, 2, 3, 4, 5, 6, 7, 8]);
/// let rows: &[[u8; 4]] = memcraft::must_cast_slice(&pixels);
/// assert_eq!(rows, pixels);
/// ```
///
/// Elements that do not divide evenly do not compile, nor a more aligned output, nor a
/// zero-sized output for elements that have bytes:
///
/// ```compile_fail,E0080
/// let triples = [[0u8; 3]; 4];
/// let pairs: &[[u8; 2]] = memcraft::must_cast_slice(&triples);
/// ```
///
/// ```compile_fail,E0080
/// let quads = [[0u8; 4]; 2];
/// let words: &[u32] = memcraft::must_cast_slice(&quads);
/// ```
///
/// ```compile_fail,E0080
/// let units: &[()] = memcraft::must_cast_slice(&[1u8, 2]);
/// ```
#[inline]
pub const fn must_cast_slice<A: NoUninit, B: AnyBitPattern>(elements: &[A]) -> &[B] {
    let per_input = Check::<A, B>::ELEMENTS_PER_INPUT;
    // SAFETY: the rule checked above makes the `len * per_input` `B`s cover exactly the
    // slice's bytes (or, between zero-sized types, none), at an address aligned for `B`; the
    // product cannot overflow, as it is at most the slice's size in bytes (or its length).
    // The bytes are initialised and valid as `B`s, and nothing writes through the result.
    unsafe { slice::from_raw_parts(elements.as_ptr().cast::<B>(), elements.len() * per_input) }
}

/// Views a mutable slice as one of another element type, each input element becoming a
/// whole number of output elements.
///
/// The rule is that of [`must_cast_slice`], checked at compile time; both element types must
/// accept every bit pattern and have no uninitialised bytes.
///
/// ```
/// let mut words = [0u32; 2];
/// memcraft::must_cast_slice_mut::<u32, u8>(&mut words).fill(0xFF);
/// assert_eq!(words, [u32::MAX; 2]);
/// ```
///
/// ```compile_fail,E0080
/// let mut bytes = [0u8; 8];
/// let words: &mut [u32] = memcraft::must_cast_slice_mut(&mut bytes);
/// ```
#[inline]
pub fn must_cast_slice_mut<A: NoUninit + AnyBitPattern, B: NoUninit + AnyBitPattern>(
    elements: &mut [A],
) -> &mut [B] {
    let per_input = Check::<A, B>::ELEMENTS_PER_INPUT;
    // SAFETY: as in `must_cast_slice`; what is written through the result is valid as `A`s.
    // The unique borrow moves into the result.
    unsafe {
        slice::from_raw_parts_mut(elements.as_mut_ptr().cast::<B>(), elements.len() * per_input)
    }
}
