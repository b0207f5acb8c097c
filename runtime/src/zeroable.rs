/// Types for which the value made of all-zero bytes is valid.
///
/// `Zeroable` lets [`zeroed`](crate::zeroed) and the allocating zeroing functions (`zeroed_box`,
/// `zeroed_vec`, feature `alloc`) create a value without running any constructor. Unlike [`Pod`](crate::Pod)
/// it says nothing about other bit patterns, so `bool`, `char`, `Option<&T>` and raw pointers
/// are zeroable (as `false`, `'\0'`, `None` and null) although they are not plain data.
///
/// # Safety
///
/// An implementor promises that `size_of::<Self>()` zero bytes are a valid value of `Self`:
/// for a struct, every field is `Zeroable`; for an enum, it has an explicit `#[repr(Int)]`
/// or `#[repr(C)]` layout and the variant whose discriminant is 0 has only zeroable fields;
/// a union is always zeroable. The type may have padding and a destructor: a zeroed value is
/// dropped like any other.
///
/// The allocating functions fill memory with zero bytes instead of calling
/// [`zeroed`](Zeroable::zeroed) for each element, so an override of it is not seen by them.
#[diagnostic::on_unimplemented(
    message = "`{Self}` is not `Zeroable` (all-zero bytes are not known to be a valid value of it)",
    label = "not `Zeroable`",
    note = "derive it with `#[derive(Zeroable)]` on a struct whose fields are all `Zeroable`, or on a `#[repr(C)]` or `#[repr(Int)]` enum whose variant with discriminant 0 has only `Zeroable` fields",
    note = "references, `Box`, `NonNull`, function pointers and the `NonZero*` integers are never `Zeroable`, since zero is not one of their values; `Option` of a reference, `Box` or `NonNull` is"
)]
pub unsafe trait Zeroable: Sized {
    /// The value whose bytes are all zero.
    ///
    /// ```
    /// use memcraft::Zeroable;
    /// assert_eq!(<[u16; 3]>::zeroed(), [0, 0, 0]);
    /// assert_eq!(<Option<&u8>>::zeroed(), None);
    /// ```
    #[inline]
    fn zeroed() -> Self {
        // SAFETY: the implementor promises that all-zero bytes are a valid `Self`.
        unsafe { core::mem::zeroed() }
    }
}
