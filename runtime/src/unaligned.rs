use core::cmp::Ordering;
use core::fmt;
use core::hash::{Hash, Hasher};
use core::mem::{self, MaybeUninit};
use core::num::{
    NonZeroI128, NonZeroI16, NonZeroI32, NonZeroI64, NonZeroI8, NonZeroIsize, NonZeroU128,
    NonZeroU16, NonZeroU32, NonZeroU64, NonZeroU8, NonZeroUsize,
};

use crate::{AnyBitPattern, CheckedBitPattern, NoUninit, Pod, Zeroable};

/// A `T` stored at any address: `#[repr(C, packed)]` around it, so of alignment 1 and of
/// `T`'s size.
///
/// A field of type `Unaligned<T>` adds no padding before it, so a derived type can place a
/// `u64` right after a `u8`, and a slice of bytes at any offset can be viewed as an
/// `Unaligned<T>`. The value is read and written by copy ([`get`](Unaligned::get),
/// [`set`](Unaligned::set)), never through a reference to it, which could be misaligned.
///
#[cfg_attr(feature = "derive", doc = "```")]
#[cfg_attr(not(feature = "derive"), doc = "```ignore")]
/// use memcraft::{Pod, Unaligned, Zeroable};
///
/// #[derive(Clone, Copy, Pod, Zeroable)]
/// #[repr(C)]
/// struct Record {
///     tag: u8,
///     value: Unaligned<u64>,
/// }
///
/// assert_eq!(core::mem::size_of::<Record>(), 9);
/// let bytes = [7, 1, 0, 0, 0, 0, 0, 0, 0];
/// let record: &Record = memcraft::from_bytes(&bytes);
/// assert_eq!(record.value.get(), u64::from_ne_bytes([1, 0, 0, 0, 0, 0, 0, 0]));
/// ```
///
/// # The traits it has
///
/// `Unaligned<T>` is [`Zeroable`] when `T` is, and [`Pod`] when `T` is, and so then also
/// [`AnyBitPattern`], [`NoUninit`] and [`CheckedBitPattern`] (with `Bits = Unaligned<T>`).
/// Of the core types that have one of those traits without being `Pod`, `bool`, `char` and
/// the `NonZero*` integers make an `Unaligned` that is `NoUninit` and `CheckedBitPattern`
/// (with `Bits = Unaligned<T::Bits>`, validated through an unaligned read), and
/// `MaybeUninit<T>` one that is `AnyBitPattern`.
///
/// A type of your own that is `NoUninit`, `AnyBitPattern` or `CheckedBitPattern` but not
/// `Pod` gives an `Unaligned` without that trait: every `Pod` type has the three through
/// blanket impls, which an impl for `Unaligned<T>` under `T`'s trait would overlap, and the
/// orphan rules keep your crate from writing the impl for `Unaligned<YourType>`. Such a type
/// can be made `#[repr(C, packed)]` itself instead.
///
/// A type without the trait does not get it:
///
/// ```compile_fail,E0277
/// fn needs_pod<T: memcraft::Pod>() {}
/// needs_pod::<memcraft::Unaligned<bool>>(); // `bool` is not `Pod`
/// ```
///
/// ```compile_fail,E0277
/// fn needs_zeroable<T: memcraft::Zeroable>() {}
/// needs_zeroable::<memcraft::Unaligned<core::num::NonZeroU8>>(); // zero is not a `NonZeroU8`
/// ```
#[repr(C, packed)]
pub struct Unaligned<T> {
    value: T,
}

impl<T> Unaligned<T> {
    /// Wraps a value.
    ///
    /// ```
    /// use memcraft::Unaligned;
    /// const ONE: Unaligned<u32> = Unaligned::new(1);
    /// assert_eq!(ONE.get(), 1);
    /// ```
    #[inline]
    #[must_use]
    pub const fn new(value: T) -> Self {
        Self { value }
    }

    /// Unwraps the value.
    ///
    /// ```
    /// use memcraft::Unaligned;
    /// let text = Unaligned::new(String::from("moved"));
    /// assert_eq!(text.into_inner(), "moved");
    /// ```
    #[inline]
    pub fn into_inner(self) -> T {
        self.value
    }

    /// Replaces the value, dropping the old one.
    ///
    /// ```
    /// use memcraft::Unaligned;
    /// let mut stored = Unaligned::new([1u16, 2]);
    /// stored.set([3, 4]);
    /// assert_eq!(stored.get(), [3, 4]);
    /// ```
    #[inline]
    pub fn set(&mut self, value: T) {
        // The whole wrapper has alignment 1, so it can be assigned through `&mut self`; the
        // compiler drops the old value after moving it to an aligned place.
        *self = Self::new(value);
    }

    /// Replaces the value and returns the old one.
    ///
    /// ```
    /// use memcraft::Unaligned;
    /// let mut stored = Unaligned::new(String::from("old"));
    /// assert_eq!(stored.replace(String::from("new")), "old");
    /// assert_eq!(stored.into_inner(), "new");
    /// ```
    #[inline]
    pub fn replace(&mut self, value: T) -> T {
        mem::replace(self, Self::new(value)).into_inner()
    }
}

impl<T: Copy> Unaligned<T> {
    /// A copy of the value, read from whatever address it is at.
    ///
    /// ```
    /// use memcraft::Unaligned;
    /// let bytes = [0u8, 0x11, 0x22, 0x33, 0x44];
    /// let stored: &Unaligned<u32> = memcraft::from_bytes(&bytes[1..]);
    /// assert_eq!(stored.get(), u32::from_ne_bytes([0x11, 0x22, 0x33, 0x44]));
    /// ```
    #[inline]
    #[must_use]
    pub const fn get(&self) -> T {
        // A copy out of the packed field, not a reference to it.
        self.value
    }
}

impl<T: Copy> Clone for Unaligned<T> {
    #[inline]
    fn clone(&self) -> Self {
        *self
    }
}

impl<T: Copy> Copy for Unaligned<T> {}

impl<T: Default> Default for Unaligned<T> {
    #[inline]
    fn default() -> Self {
        Self::new(T::default())
    }
}

impl<T> From<T> for Unaligned<T> {
    #[inline]
    fn from(value: T) -> Self {
        Self::new(value)
    }
}

/// The value's `Debug`, as if it were not wrapped.
impl<T: Copy + fmt::Debug> fmt::Debug for Unaligned<T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        fmt::Debug::fmt(&self.get(), f)
    }
}

impl<T: Copy + PartialEq> PartialEq for Unaligned<T> {
    #[inline]
    fn eq(&self, other: &Self) -> bool {
        self.get() == other.get()
    }
}

impl<T: Copy + Eq> Eq for Unaligned<T> {}

impl<T: Copy + PartialOrd> PartialOrd for Unaligned<T> {
    #[inline]
    fn partial_cmp(&self, other: &Self) -> Option<Ordering> {
        self.get().partial_cmp(&other.get())
    }
}

impl<T: Copy + Ord> Ord for Unaligned<T> {
    #[inline]
    fn cmp(&self, other: &Self) -> Ordering {
        self.get().cmp(&other.get())
    }
}

/// Hashes the value, as `T` hashes it.
impl<T: Copy + Hash> Hash for Unaligned<T> {
    #[inline]
    fn hash<H: Hasher>(&self, state: &mut H) {
        self.get().hash(state);
    }
}

// SAFETY: the wrapper's bytes are exactly `T`'s (packed to 1 around one field, so no padding
// is added), and all-zero bytes are a valid `T`.
unsafe impl<T: Zeroable> Zeroable for Unaligned<T> {}

// SAFETY: as above, the bytes are `T`'s and the layout is fixed (`repr(C, packed)`): no
// padding, every bit pattern valid, no interior mutability, since `T` has none of these. The
// impl implies `AnyBitPattern`, `NoUninit` and `CheckedBitPattern` through their blanket
// impls.
unsafe impl<T: Pod> Pod for Unaligned<T> {}

// SAFETY: the bytes are those of a `MaybeUninit<T>`, which accepts every bit pattern; it is
// `Copy` and `'static` under the bounds, and has no interior mutability.
unsafe impl<T: Copy + 'static> AnyBitPattern for Unaligned<MaybeUninit<T>> {}

/// `NoUninit` and `CheckedBitPattern` for the `Unaligned` of a core type that has them but is
/// not `Pod`. A generic impl over `T: CheckedBitPattern` would overlap the one that every
/// `AnyBitPattern` type has, `Unaligned<u32>` included.
macro_rules! checked_unaligned {
    ($($ty:ty),* $(,)?) => {$(
        // SAFETY: the bytes are those of a `NoUninit` value, without padding added.
        unsafe impl NoUninit for Unaligned<$ty> {}

        // SAFETY: `Unaligned<T::Bits>` has the size of `T::Bits`, which is `T`'s, and
        // alignment 1, as `Unaligned<T>` does; its value is valid exactly when the `T::Bits`
        // it holds is a valid `T`, which is what the test checks on a copy of it.
        unsafe impl CheckedBitPattern for Unaligned<$ty> {
            type Bits = Unaligned<<$ty as CheckedBitPattern>::Bits>;

            #[inline]
            fn is_valid_bit_pattern(bits: &Self::Bits) -> bool {
                <$ty as CheckedBitPattern>::is_valid_bit_pattern(&bits.get())
            }
        }
    )*};
}

checked_unaligned!(
    bool,
    char,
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
