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
#[diagnostic::on_unimplemented(
    message = "`{Self}` is not `Pod` (plain data: no padding, and every bit pattern a valid value)",
    label = "not `Pod`",
    note = "derive it with `#[derive(Clone, Copy, Pod, Zeroable)]` on a `#[repr(C)]` or `#[repr(transparent)]` struct whose fields are all `Pod` and leave no padding",
    note = "`bool`, `char`, enums, references, pointers and the `NonZero*` integers are never `Pod`; to view a value as bytes `NoUninit` is enough, and `CheckedBitPattern` validates bytes before reading them"
)]
pub unsafe trait Pod: Zeroable + Copy + 'static {}
