use crate::Zeroable;

/// Plain old data: types that can be freely reinterpreted from and to bytes.
///
/// A `Pod` type can be viewed as bytes ([`bytes_of`](crate::bytes_of)), made from bytes
/// ([`from_bytes`](crate::from_bytes)) and cast to and from any other `Pod` type of a compatible
/// layout. Every `Pod` type is also [`AnyBitPattern`](crate::AnyBitPattern) and
/// [`NoUninit`](crate::NoUninit) through blanket impls.
///
/// # Safety
///
/// An implementor promises that:
///
/// - every bit pattern of `size_of::<Self>()` bytes is a valid value (so no `bool`, `char`,
///   enum, reference or `NonZero*` inside);
/// - no value has padding or other uninitialised bytes;
/// - the type has no interior mutability (no `UnsafeCell` inside), so a shared byte view
///   never changes behind the viewer's back;
/// - the type has a fixed layout (`#[repr(C)]` or `#[repr(transparent)]` for a struct, so
///   the absence of padding is a property of the type and not of one compiler version).
///
/// `#[derive(Pod)]` (with the `derive` feature) proves the layout facts at compile time.
pub unsafe trait Pod: Zeroable + Copy + 'static {}
