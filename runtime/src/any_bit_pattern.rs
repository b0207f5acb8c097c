use crate::{Pod, Zeroable};

/// Types for which every bit pattern is a valid value.
///
/// `AnyBitPattern` is what it takes to produce a value out of arbitrary initialised bytes:
/// it is the output bound of [`from_bytes`](crate::from_bytes),
/// [`cast_slice`](crate::cast_slice) and the other casts. Unlike [`Pod`] the type may have
/// padding, so it cannot in general be viewed as bytes; a union of `Pod` fields of different
/// sizes is the typical example.
///
/// Every `Pod` type is `AnyBitPattern` through a blanket impl, so implement this trait only
/// for types that are not `Pod`.
///
/// # Safety
///
/// An implementor promises that every initialised bit pattern of `size_of::<Self>()` bytes is
/// a valid value of `Self` (padding bytes may hold anything), and that the type has no
/// interior mutability.
#[diagnostic::on_unimplemented(
    message = "`{Self}` is not `AnyBitPattern` (not every bit pattern is known to be a valid value of it)",
    label = "not `AnyBitPattern`, so it cannot be made from arbitrary bytes",
    note = "derive it with `#[derive(Clone, Copy, AnyBitPattern)]` on a struct or union whose fields are all `AnyBitPattern`, or `Pod` for a padding-free `#[repr(C)]` struct",
    note = "`bool`, `char`, enums, references, pointers and the `NonZero*` integers are never `AnyBitPattern`; for those `CheckedBitPattern` and the casts of `memcraft::checked` validate the bytes"
)]
pub unsafe trait AnyBitPattern: Zeroable + Sized + Copy + 'static {}

// SAFETY: a `Pod` type accepts every bit pattern, and has no interior mutability.
unsafe impl<T: Pod> AnyBitPattern for T {}
