//! `Zeroable`, `Pod` and `NoUninit` for the core types whose layout guarantees them.
//!
//! Left out on purpose: tuples as `Pod` (their layout, and so their padding, is unspecified),
//! raw pointers and references as `Pod` or `NoUninit` (reading their bytes as integers loses
//! provenance), `Option<T>` in general (only the documented niche cases have a zero `None`),
//! and pointers to unsized types as `Zeroable` (a zeroed trait-object pointer has no valid
//! vtable).

use core::cell::{Cell, UnsafeCell};
use core::marker::{PhantomData, PhantomPinned};
use core::mem::{ManuallyDrop, MaybeUninit};
use core::num::{
    NonZeroI128, NonZeroI16, NonZeroI32, NonZeroI64, NonZeroI8, NonZeroIsize, NonZeroU128,
    NonZeroU16, NonZeroU32, NonZeroU64, NonZeroU8, NonZeroUsize, Wrapping,
};
use core::ptr::NonNull;

use crate::{AnyBitPattern, NoUninit, Pod, Zeroable};

macro_rules! pod {
    ($($ty:ty),* $(,)?) => {$(
        unsafe impl Zeroable for $ty {}
        unsafe impl Pod for $ty {}
    )*};
}

// SAFETY: integers and floats have no padding, and every bit pattern is a valid value
// (a float's NaN patterns included); all zeros is 0 / 0.0.
pod!(u8, u16, u32, u64, u128, usize, i8, i16, i32, i64, i128, isize, f32, f64);

// SAFETY: `Option<NonZero*>` is guaranteed to have the layout of the integer, with `None` as
// 0 and `Some(n)` as n, so every bit pattern is valid and all zeros is `None`.
pod!(
    Option<NonZeroU8>,
    Option<NonZeroU16>,
    Option<NonZeroU32>,
    Option<NonZeroU64>,
    Option<NonZeroU128>,
    Option<NonZeroUsize>,
    Option<NonZeroI8>,
    Option<NonZeroI16>,
    Option<NonZeroI32>,
    Option<NonZeroI64>,
    Option<NonZeroI128>,
    Option<NonZeroIsize>,
);

// SAFETY: zero-sized types have no bytes at all, so there is nothing to be invalid or padding.
pod!((), PhantomPinned);

// SAFETY: as above; `PhantomData<T>` is zero-sized whatever `T` is.
unsafe impl<T: ?Sized> Zeroable for PhantomData<T> {}
// SAFETY: as above.
unsafe impl<T: ?Sized + 'static> Pod for PhantomData<T> {}

// SAFETY: an array has no padding between or around its elements, so it is zero, or plain
// data, exactly when its element type is.
unsafe impl<T: Zeroable, const N: usize> Zeroable for [T; N] {}
// SAFETY: as above.
unsafe impl<T: Pod, const N: usize> Pod for [T; N] {}

// SAFETY: `ManuallyDrop<T>` has the layout and validity of `T`.
unsafe impl<T: Zeroable> Zeroable for ManuallyDrop<T> {}
// SAFETY: as above (and it is `Copy` when `T` is).
unsafe impl<T: Pod> Pod for ManuallyDrop<T> {}

// SAFETY: `Wrapping<T>` is `#[repr(transparent)]` around `T`.
unsafe impl<T: Zeroable> Zeroable for Wrapping<T> {}
// SAFETY: as above.
unsafe impl<T: Pod> Pod for Wrapping<T> {}

// SAFETY: `MaybeUninit<T>` has no validity requirement at all, so zeros and every other bit
// pattern are valid. It is deliberately not `NoUninit` (it may hold uninitialised bytes).
unsafe impl<T> Zeroable for MaybeUninit<T> {}
// SAFETY: as above; it is `Copy` when `T` is and has no interior mutability.
unsafe impl<T: Copy + 'static> AnyBitPattern for MaybeUninit<T> {}

// SAFETY: `false` is 0; `true` is 1, and a `bool` has no padding.
unsafe impl Zeroable for bool {}
// SAFETY: as above.
unsafe impl NoUninit for bool {}

// SAFETY: `'\0'` is 0, and a `char` is a `u32` in memory, without padding.
unsafe impl Zeroable for char {}
// SAFETY: as above.
unsafe impl NoUninit for char {}

macro_rules! no_uninit_non_zero {
    ($($ty:ty),* $(,)?) => {$(
        // SAFETY: a non-zero integer is its integer in memory, so it has no padding; it is
        // not `Zeroable` (0 is its one invalid value).
        unsafe impl NoUninit for $ty {}
    )*};
}

no_uninit_non_zero!(
    NonZeroU8,
    NonZeroU16,
    NonZeroU32,
    NonZeroU64,
    NonZeroU128,
    NonZeroUsize,
    NonZeroI8,
    NonZeroI16,
    NonZeroI32,
    NonZeroI64,
    NonZeroI128,
    NonZeroIsize,
);

// SAFETY: all zeros is `None` for these, as `Option` documents for sized pointees.
unsafe impl<T> Zeroable for Option<&T> {}
// SAFETY: as above.
unsafe impl<T> Zeroable for Option<&mut T> {}
// SAFETY: as above.
unsafe impl<T> Zeroable for Option<NonNull<T>> {}
// SAFETY: as above (`Box` with the global allocator).
#[cfg(feature = "alloc")]
unsafe impl<T> Zeroable for Option<alloc::boxed::Box<T>> {}

// SAFETY: all zeros is the null pointer, which is a valid raw pointer (to a sized type).
unsafe impl<T> Zeroable for *const T {}
// SAFETY: as above.
unsafe impl<T> Zeroable for *mut T {}

// SAFETY: `UnsafeCell<T>` and `Cell<T>` have the in-memory representation of `T`.
unsafe impl<T: Zeroable> Zeroable for UnsafeCell<T> {}
// SAFETY: as above.
unsafe impl<T: Zeroable> Zeroable for Cell<T> {}

macro_rules! zeroable_tuples {
    ($(($($name:ident),+))*) => {$(
        // SAFETY: a tuple of zeroable fields is valid when every field is zero; its padding
        // may hold anything.
        unsafe impl<$($name: Zeroable),+> Zeroable for ($($name,)+) {}
    )*};
}

zeroable_tuples! {
    (A)
    (A, B)
    (A, B, C)
    (A, B, C, D)
    (A, B, C, D, E)
    (A, B, C, D, E, F)
    (A, B, C, D, E, F, G)
    (A, B, C, D, E, F, G, H)
}

macro_rules! zeroable_atomics {
    ($($width:literal => $($ty:ident),+;)*) => {$($(
        // SAFETY: an atomic has the in-memory representation of its plain type, for which
        // zero is valid (0, `false` or the null pointer).
        #[cfg(target_has_atomic = $width)]
        unsafe impl Zeroable for core::sync::atomic::$ty {}
    )+)*};
}

zeroable_atomics! {
    "8" => AtomicBool, AtomicU8, AtomicI8;
    "16" => AtomicU16, AtomicI16;
    "32" => AtomicU32, AtomicI32;
    "64" => AtomicU64, AtomicI64;
    "ptr" => AtomicUsize, AtomicIsize;
}

// SAFETY: `AtomicPtr<T>` has the bit validity of `*mut T`; zero is the null pointer.
#[cfg(target_has_atomic = "ptr")]
unsafe impl<T> Zeroable for core::sync::atomic::AtomicPtr<T> {}
