//! Contiguous derived on fieldless integer enums: conversions to and from the integer, at the
//! ends of the integer types too.

// Most variants are only ever made by `from_integer`.
#![allow(dead_code)]

use core::fmt::Debug;

use memcraft::Contiguous;

#[derive(Clone, Copy, Debug, PartialEq, Contiguous)]
#[repr(u8)]
enum Weekday {
    Mon = 1,
    Tue,
    Wed,
    Thu,
    Fri,
    Sat,
    Sun,
}

// Declaration order plays no part.
#[derive(Clone, Copy, Debug, PartialEq, Contiguous)]
#[repr(i8)]
enum Sign {
    Zero = 0,
    Negative = -1,
    Positive = 1,
}

#[derive(Clone, Copy, Debug, PartialEq, Contiguous)]
#[repr(i64)]
enum Low {
    Min = -9223372036854775808,
    Next,
    Third,
}

#[derive(Clone, Copy, Debug, PartialEq, Contiguous)]
#[repr(u64)]
enum High {
    BeforeMax = 18446744073709551614,
    Max,
}

#[derive(Clone, Copy, Debug, PartialEq, Contiguous)]
#[repr(u32)]
enum Single {
    Only = 70000,
}

// Variants named like the trait's associated items: the bounds are still the trait's.
#[derive(Clone, Copy, Debug, PartialEq, Contiguous)]
#[repr(u8)]
#[allow(non_camel_case_types)]
enum NamedLikeItems {
    MIN_VALUE = 100,
    MAX_VALUE,
    Int,
    Bits,
}

// An alignment the integer already has changes nothing.
#[derive(Clone, Copy, Debug, PartialEq, Contiguous)]
#[repr(u32, align(4))]
enum Aligned {
    A = 5,
    B,
}

/// `from_integer` is `Some` exactly over the range, and round-trips with `into_integer`.
fn check_at<T>(values: &[T::Int])
where
    T: Contiguous + Debug + PartialEq,
    T::Int: Debug,
{
    for &value in values {
        let inside = T::MIN_VALUE <= value && value <= T::MAX_VALUE;
        let converted = T::from_integer(value);
        assert_eq!(converted.is_some(), inside, "{value:?}");
        if let Some(t) = converted {
            assert_eq!(t.into_integer(), value);
        }
    }
}

#[test]
fn bounds_are_the_smallest_and_largest_discriminants() {
    assert_eq!((Weekday::MIN_VALUE, Weekday::MAX_VALUE), (1, 7));
    assert_eq!((Sign::MIN_VALUE, Sign::MAX_VALUE), (-1, 1));
    assert_eq!((Low::MIN_VALUE, Low::MAX_VALUE), (i64::MIN, i64::MIN + 2));
    assert_eq!((High::MIN_VALUE, High::MAX_VALUE), (u64::MAX - 1, u64::MAX));
    assert_eq!((Single::MIN_VALUE, Single::MAX_VALUE), (70000, 70000));
}

#[test]
fn from_integer_accepts_exactly_the_range() {
    check_at::<Weekday>(&(0..=u8::MAX).collect::<Vec<_>>());
    check_at::<Sign>(&(i8::MIN..=i8::MAX).collect::<Vec<_>>());
    check_at::<Low>(&[i64::MIN, i64::MIN + 1, i64::MIN + 2, i64::MIN + 3, -1, 0, i64::MAX]);
    check_at::<High>(&[0, 1, u64::MAX - 2, u64::MAX - 1, u64::MAX]);
    check_at::<Single>(&[0, 69999, 70000, 70001, u32::MAX]);
    check_at::<NamedLikeItems>(&(0..=u8::MAX).collect::<Vec<_>>());
    check_at::<Aligned>(&[0, 4, 5, 6, 7, u32::MAX]);
    assert_eq!(<NamedLikeItems as Contiguous>::MAX_VALUE, 103);
    assert_eq!(NamedLikeItems::from_integer(200), None);
    assert_eq!(NamedLikeItems::from_integer(102), Some(NamedLikeItems::Int));

    assert_eq!(Weekday::from_integer(3), Some(Weekday::Wed));
    assert_eq!(Sign::from_integer(-1), Some(Sign::Negative));
    assert_eq!(Low::from_integer(i64::MIN + 1), Some(Low::Next));
    assert_eq!(High::from_integer(u64::MAX), Some(High::Max));
    assert_eq!(Weekday::Sun.into_integer(), 7);
    assert_eq!(Sign::Negative.into_integer(), -1);
}
