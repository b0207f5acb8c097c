use crate::Pod;

/// Types whose values never contain uninitialised bytes.
///
/// `NoUninit` is what it takes to view a value as bytes: it is the input bound of
/// [`bytes_of`](crate::bytes_of), [`cast_slice`](crate::cast_slice) and the other casts.
/// Unlike [`Pod`] not every bit pattern needs to be valid, so `bool`, `char`, the `NonZero*`
/// integers and fieldless enums with an integer representation qualify.
///
/// Every `Pod` type is `NoUninit` through a blanket impl, so implement this trait only for
/// types that are not `Pod`.
///
/// # Safety
///
/// An implementor promises that no valid value of `Self` has an uninitialised byte: the type
/// has no padding, no enum variant is shorter than the enum, and every field is itself
/// `NoUninit`. The type has no interior mutability, and it has no pointer or reference
/// inside (whose bytes would lose their provenance when read as integers).
#[diagnostic::on_unimplemented(
    message = "`{Self}` is not `NoUninit` (it is not known to be free of padding and other uninitialised bytes)",
    label = "not `NoUninit`, so its bytes cannot be viewed",
    note = "derive it with `#[derive(Clone, Copy, NoUninit)]` on a `#[repr(C)]`, `#[repr(transparent)]` or packed struct without padding whose fields are all `NoUninit`, or on a `#[repr(Int)]` or `#[repr(C)]` enum",
    note = "padded types, `MaybeUninit`, references and pointers (whose bytes lose their provenance) are never `NoUninit`, and unions cannot derive it"
)]
pub unsafe trait NoUninit: Sized + Copy + 'static {}

// SAFETY: a `Pod` type has no padding, no interior mutability and no pointers.
unsafe impl<T: Pod> NoUninit for T {}
