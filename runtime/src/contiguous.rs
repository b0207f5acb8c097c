use core::num::{NonZeroU128, NonZeroU16, NonZeroU32, NonZeroU64, NonZeroU8, NonZeroUsize};

/// Types whose values are exactly the integers of one unbroken range.
///
/// A `Contiguous` type converts to and from its integer type [`Int`](Contiguous::Int):
/// every integer in `MIN_VALUE ..= MAX_VALUE` is the bit pattern of one value of the type,
/// and no other integer is. `#[derive(Contiguous)]` (with the `derive` feature) implements it
/// for fieldless `#[repr(Int)]` enums whose discriminants form one range.
///
/// ```
/// use memcraft::Contiguous;
/// assert_eq!(bool::from_integer(1), Some(true));
/// assert_eq!(bool::from_integer(2), None);
/// assert_eq!(<core::num::NonZeroU8 as Contiguous>::MIN_VALUE, 1);
/// ```
///
/// # Safety
///
/// An implementor promises that `Self` has the same size and alignment as `Int`; that the
/// integers in `MIN_VALUE ..= MAX_VALUE` are exactly the bit patterns of the valid values of
/// `Self`; that [`from_integer`](Contiguous::from_integer) returns `Some` of the value with
/// that bit pattern for those integers and `None` for every other; and that
/// [`into_integer`](Contiguous::into_integer) returns the integer with the value's bit pattern.
/// Generic code may rely on this to transmute between `Self` and `Int`.
#[diagnostic::on_unimplemented(
    message = "`{Self}` is not `Contiguous` (its values are not known to be one range of integers)",
    label = "not `Contiguous`",
    note = "derive it with `#[derive(Clone, Copy, Contiguous)]` on a fieldless `#[repr(Int)]` enum whose discriminants form one unbroken range"
)]
pub unsafe trait Contiguous: Copy + 'static {
    /// The integer type with the layout of `Self`.
    type Int: Copy + Ord;

    /// The largest integer that is a valid value.
    const MAX_VALUE: Self::Int;

    /// The smallest integer that is a valid value.
    const MIN_VALUE: Self::Int;

    /// The value whose bit pattern is `value`, or `None` when `value` is out of range.
    fn from_integer(value: Self::Int) -> Option<Self>;

    /// The integer with this value's bit pattern.
    fn into_integer(self) -> Self::Int;
}

macro_rules! contiguous_int {
    ($($int:ty),* $(,)?) => {$(
        // SAFETY: an integer is its own integer type, and every value of it is valid.
        unsafe impl Contiguous for $int {
            type Int = $int;
            const MAX_VALUE: $int = <$int>::MAX;
            const MIN_VALUE: $int = <$int>::MIN;

            #[inline]
            fn from_integer(value: $int) -> Option<Self> {
                Some(value)
            }

            #[inline]
            fn into_integer(self) -> $int {
                self
            }
        }
    )*};
}

contiguous_int!(u8, u16, u32, u64, u128, usize, i8, i16, i32, i64, i128, isize);

// SAFETY: `bool` has the layout of `u8`, `false` is 0 and `true` is 1.
unsafe impl Contiguous for bool {
    type Int = u8;
    const MAX_VALUE: u8 = 1;
    const MIN_VALUE: u8 = 0;

    #[inline]
    fn from_integer(value: u8) -> Option<Self> {
        match value {
            0 => Some(false),
            1 => Some(true),
            _ => None,
        }
    }

    #[inline]
    fn into_integer(self) -> u8 {
        u8::from(self)
    }
}

macro_rules! contiguous_non_zero {
    ($($non_zero:ty => $int:ty),* $(,)?) => {$(
        // SAFETY: an unsigned non-zero integer has the layout of its integer and holds
        // exactly the values 1 ..= MAX (the signed ones are not contiguous: 0 is missing).
        unsafe impl Contiguous for $non_zero {
            type Int = $int;
            const MAX_VALUE: $int = <$int>::MAX;
            const MIN_VALUE: $int = 1;

            #[inline]
            fn from_integer(value: $int) -> Option<Self> {
                <$non_zero>::new(value)
            }

            #[inline]
            fn into_integer(self) -> $int {
                self.get()
            }
        }
    )*};
}

contiguous_non_zero!(
    NonZeroU8 => u8, NonZeroU16 => u16, NonZeroU32 => u32, NonZeroU64 => u64,
    NonZeroU128 => u128, NonZeroUsize => usize,
);
