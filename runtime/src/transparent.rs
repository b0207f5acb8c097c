use core::mem::{align_of_val, size_of_val, transmute_copy, ManuallyDrop};
use core::num::Wrapping;
use core::slice;

use crate::layout::SameLayout;

/// Wrapper types with the layout of the type they wrap.
///
/// A `#[repr(transparent)]` newtype that implements `TransparentWrapper<Inner>` converts
/// between itself and `Inner` by value ([`wrap`](TransparentWrapper::wrap),
/// [`peel`](TransparentWrapper::peel)), by reference (`wrap_ref`, `peel_ref`, `wrap_mut`,
/// `peel_mut`) and by slice (`wrap_slice`, `peel_slice` and their mutable forms), without
/// copying. Every method is provided, so an impl has an empty body;
/// `#[derive(TransparentWrapper)]` (with the `derive` feature) writes it and proves the layout.
///
/// The reference forms also work when `Inner` is unsized:
///
/// ```
/// use memcraft::TransparentWrapper;
///
/// #[repr(transparent)]
/// struct Text([u8]);
///
/// // SAFETY: `Text` is a transparent wrapper around `[u8]` with no invariant of its own.
/// unsafe impl TransparentWrapper<[u8]> for Text {}
///
/// let text: &Text = Text::wrap_ref(b"hello".as_slice());
/// assert_eq!(text.0.len(), 5);
/// assert_eq!(Text::peel_ref(text), b"hello");
/// ```
///
/// # Safety
///
/// An implementor promises that `Self` has the layout of `Inner` (the same size, alignment
/// and, when unsized, the same kind of pointer metadata): in practice `Self` is a
/// `#[repr(transparent)]` struct whose one non-zero-sized field is of type `Inner` and whose
/// other fields are zero-sized with alignment 1. It also promises that every valid `Inner`
/// is a valid `Self` and the other way round: the wrapper adds no invariant that wrapping an
/// arbitrary `Inner` could break (a wrapper with interior mutability around a type without
/// it, such as `Cell<T>` around `T`, does not qualify).
///
/// What is checked: the by-value and slice conversions, whose types are sized, check at
/// compile time, when they are instantiated, that `Self` and `Inner` have the same size and
/// alignment, so a wrong impl used through them fails to build. The reference conversions
/// also accept unsized types, whose size a generic function cannot name at compile time: they
/// check at compile time only that the two pointers are of the same kind (both thin or both
/// wide), and in debug builds assert at run time that the two views have the same size and
/// alignment; a release build relies on the promise above. `#[derive(TransparentWrapper)]`
/// proves the whole layout at compile time, whichever conversion is used.
#[diagnostic::on_unimplemented(
    message = "`{Self}` is not a `TransparentWrapper` of `{Inner}`",
    label = "not a `TransparentWrapper<{Inner}>`",
    note = "derive it with `#[derive(TransparentWrapper)]` on a `#[repr(transparent)]` struct whose one non-zero-sized field is of type `{Inner}` (name it with `#[transparent({Inner})]` when there are other fields)"
)]
pub unsafe trait TransparentWrapper<Inner: ?Sized> {
    /// Wraps a value.
    #[inline]
    fn wrap(value: Inner) -> Self
    where
        Self: Sized,
        Inner: Sized,
    {
        let () = SameLayout::<Inner, Self>::ASSERT;
        let value = ManuallyDrop::new(value);
        // SAFETY: same layout (checked above) and the implementor's promise of equal validity;
        // `ManuallyDrop` keeps the original from being dropped as well.
        unsafe { transmute_copy::<ManuallyDrop<Inner>, Self>(&value) }
    }

    /// Unwraps a value.
    #[inline]
    fn peel(self) -> Inner
    where
        Self: Sized,
        Inner: Sized,
    {
        let () = SameLayout::<Self, Inner>::ASSERT;
        let wrapper = ManuallyDrop::new(self);
        // SAFETY: as in `wrap`, in the other direction.
        unsafe { transmute_copy::<ManuallyDrop<Self>, Inner>(&wrapper) }
    }

    /// Views a reference to the wrapped type as a reference to the wrapper.
    #[inline]
    fn wrap_ref(value: &Inner) -> &Self {
        // SAFETY: same layout and validity (the implementor's promise); the lifetime is kept.
        let wrapper = unsafe { &*cast_const::<Inner, Self>(value) };
        debug_check_views(value, wrapper);
        wrapper
    }

    /// Views a mutable reference to the wrapped type as one to the wrapper.
    #[inline]
    fn wrap_mut(value: &mut Inner) -> &mut Self {
        debug_check_views::<Inner, Self>(value, Self::wrap_ref(value));
        // SAFETY: as in `wrap_ref`; the unique borrow is moved into the result.
        unsafe { &mut *cast_mut::<Inner, Self>(value) }
    }

    /// Views a reference to the wrapper as a reference to the wrapped type.
    #[inline]
    fn peel_ref(wrapper: &Self) -> &Inner {
        // SAFETY: as in `wrap_ref`, in the other direction.
        let value = unsafe { &*cast_const::<Self, Inner>(wrapper) };
        debug_check_views(wrapper, value);
        value
    }

    /// Views a mutable reference to the wrapper as one to the wrapped type.
    #[inline]
    fn peel_mut(wrapper: &mut Self) -> &mut Inner {
        debug_check_views::<Self, Inner>(wrapper, Self::peel_ref(wrapper));
        // SAFETY: as in `wrap_mut`, in the other direction.
        unsafe { &mut *cast_mut::<Self, Inner>(wrapper) }
    }

    /// Views a slice of the wrapped type as a slice of wrappers.
    #[inline]
    fn wrap_slice(values: &[Inner]) -> &[Self]
    where
        Self: Sized,
        Inner: Sized,
    {
        let () = SameLayout::<Inner, Self>::ASSERT;
        // SAFETY: equal element layout (checked above), so the same memory holds as many
        // valid wrappers.
        unsafe { slice::from_raw_parts(values.as_ptr().cast::<Self>(), values.len()) }
    }

    /// Views a mutable slice of the wrapped type as one of wrappers.
    #[inline]
    fn wrap_slice_mut(values: &mut [Inner]) -> &mut [Self]
    where
        Self: Sized,
        Inner: Sized,
    {
        let () = SameLayout::<Inner, Self>::ASSERT;
        // SAFETY: as in `wrap_slice`; the unique borrow is moved into the result.
        unsafe { slice::from_raw_parts_mut(values.as_mut_ptr().cast::<Self>(), values.len()) }
    }

    /// Views a slice of wrappers as a slice of the wrapped type.
    #[inline]
    fn peel_slice(wrappers: &[Self]) -> &[Inner]
    where
        Self: Sized,
        Inner: Sized,
    {
        let () = SameLayout::<Self, Inner>::ASSERT;
        // SAFETY: as in `wrap_slice`, in the other direction.
        unsafe { slice::from_raw_parts(wrappers.as_ptr().cast::<Inner>(), wrappers.len()) }
    }

    /// Views a mutable slice of wrappers as one of the wrapped type.
    #[inline]
    fn peel_slice_mut(wrappers: &mut [Self]) -> &mut [Inner]
    where
        Self: Sized,
        Inner: Sized,
    {
        let () = SameLayout::<Self, Inner>::ASSERT;
        // SAFETY: as in `wrap_slice_mut`, in the other direction.
        unsafe { slice::from_raw_parts_mut(wrappers.as_mut_ptr().cast::<Inner>(), wrappers.len()) }
    }
}

/// The reference conversions' check, in debug builds: the two views of one value have the
/// same size and alignment. Their types may be unsized, so the check needs the values (their
/// metadata), and runs when the conversion does rather than at compile time.
#[inline(always)]
fn debug_check_views<A: ?Sized, B: ?Sized>(from: &A, to: &B) {
    debug_assert!(
        size_of_val(from) == size_of_val(to) && align_of_val(from) == align_of_val(to),
        "a TransparentWrapper impl between types of different size or alignment"
    );
}

/// Reinterprets a pointer, keeping its metadata (a slice length, for an unsized wrapper).
///
/// A plain `as` cast between two pointers to possibly unsized types is refused by the
/// compiler, so the pointer value itself is copied; the two pointer types must be equally
/// large (both thin or both wide).
#[inline(always)]
fn cast_const<A: ?Sized, B: ?Sized>(pointer: *const A) -> *const B {
    let () = SameLayout::<*const A, *const B>::ASSERT;
    // SAFETY: both are raw pointer types of the same size; for the same kind of pointee
    // (the `TransparentWrapper` promise) the metadata means the same in both.
    unsafe { transmute_copy::<*const A, *const B>(&pointer) }
}

#[inline(always)]
fn cast_mut<A: ?Sized, B: ?Sized>(pointer: *mut A) -> *mut B {
    let () = SameLayout::<*mut A, *mut B>::ASSERT;
    // SAFETY: as in `cast_const`.
    unsafe { transmute_copy::<*mut A, *mut B>(&pointer) }
}

// SAFETY: `Wrapping<T>` is `#[repr(transparent)]` around `T` and accepts every `T`.
unsafe impl<T> TransparentWrapper<T> for Wrapping<T> {}
