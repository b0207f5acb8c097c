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
pub unsafe trait AnyBitPattern: Zeroable + Sized + Copy + 'static {}

// SAFETY: a `Pod` type accepts every bit pattern, and has no interior mutability.
unsafe impl<T: Pod> AnyBitPattern for T {}
