//! The fields of the bits type that `#[derive(CheckedBitPattern)]` makes for a struct: each the
//! bytes of one field, with the field's size and alignment, not yet known to be a valid value.
//!
//! The bits type names its fields' types only through [`FieldBits`], which asks nothing of them,
//! so that a field type without `CheckedBitPattern` is reported once, by the validity test's
//! call of [`is_valid_field`], and not again by every item that would name its `Bits`.

use core::fmt;
use core::mem::{size_of, MaybeUninit};

use crate::layout::SameLayout;
use crate::{AnyBitPattern, CheckedBitPattern, Zeroable};

/// The bytes of a `T`, any initialised bytes of its size at its alignment.
///
/// It has no constructor: a value comes from initialised bytes (a cast, `zeroed`) or as a copy
/// of one, so its bytes are always initialised.
#[repr(transparent)]
pub struct FieldBits<T>(MaybeUninit<T>);

impl<T: Copy> Clone for FieldBits<T> {
    #[inline]
    fn clone(&self) -> Self {
        *self
    }
}

impl<T: Copy> Copy for FieldBits<T> {}

// SAFETY: all-zero bytes are initialised bytes, all that a `FieldBits` holds.
unsafe impl<T: Copy + 'static> Zeroable for FieldBits<T> {}
// SAFETY: every initialised bit pattern is a `FieldBits`; it promises nothing more.
unsafe impl<T: Copy + 'static> AnyBitPattern for FieldBits<T> {}

/// The bytes, in memory order: nothing more is known of them before the validity test, and a
/// `Debug` that asked `T` for more would report a `T` without `CheckedBitPattern` once more.
impl<T> fmt::Debug for FieldBits<T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        // SAFETY: the bytes are initialised (see the type), `size_of::<T>()` of them.
        let bytes = unsafe {
            core::slice::from_raw_parts(self as *const Self as *const u8, size_of::<T>())
        };
        fmt::Debug::fmt(bytes, f)
    }
}

impl<T: CheckedBitPattern> FieldBits<T> {
    /// The bytes as `T::Bits`.
    #[inline]
    fn bits(&self) -> &T::Bits {
        let () = SameLayout::<T, T::Bits>::ASSERT;
        // SAFETY: `Bits` has `T`'s size and alignment (asserted above), the bytes are
        // initialised and `Bits` takes any initialised bit pattern.
        unsafe { &*(self as *const Self).cast::<T::Bits>() }
    }
}

/// Whether the bytes of a field are a valid `T`: `T`'s own test on them, read as its `Bits`.
#[inline]
pub fn is_valid_field<T: CheckedBitPattern>(field: &FieldBits<T>) -> bool {
    T::is_valid_bit_pattern(field.bits())
}
