//! Items written by declarative macros: fragments captured as `$r:meta`, `$d:literal` and
//! `$d:expr` reach the derives inside invisible groups, and read as if written out. Also the
//! discriminants at the ends of i128 and below zero.

// Most variants are only ever made by conversions.
#![allow(dead_code)]

use memcraft::{CheckedBitPattern, Contiguous, NoUninit, Pod, Zeroable};

macro_rules! packed_pair {
    ($name:ident, $($hint:meta),*) => {
        #[derive(Clone, Copy, Pod, Zeroable)]
        #[repr($($hint),*)]
        struct $name {
            a: u8,
            b: u32,
        }
    };
}
packed_pair!(Packed, C, packed);
packed_pair!(PackedOne, C, packed(1));

macro_rules! int_enum {
    ($name:ident, $repr:meta, $first:literal, $second:expr, $third:expr) => {
        #[derive(Clone, Copy, Debug, PartialEq, Contiguous, CheckedBitPattern, NoUninit)]
        #[repr($repr)]
        enum $name {
            A = $first,
            B = -$second,
            C = $third,
            D,
        }
    };
}
// A = 3, B = -(-4) = 4, C = 5, D = 6: contiguous.
int_enum!(FromMacro, i8, 3, -4, 5);
int_enum!(SignedFromMacro, i16, -3, 2, -1);

#[test]
fn repr_hints_from_meta_fragments() {
    assert_eq!(core::mem::size_of::<Packed>(), 5);
    assert_eq!(core::mem::size_of::<PackedOne>(), 5);
    let p = Packed { a: 1, b: 0x0302_0100 };
    assert_eq!(memcraft::bytes_of(&p), [1, 0, 1, 2, 3]);
}

#[test]
fn discriminants_from_literal_and_expr_fragments() {
    assert_eq!(FromMacro::MIN_VALUE, 3);
    assert_eq!(FromMacro::MAX_VALUE, 6);
    assert_eq!(FromMacro::from_integer(4), Some(FromMacro::B));
    assert_eq!(memcraft::bytes_of(&FromMacro::D), [6]);
    for byte in 0..=255u8 {
        let valid = (3..=6).contains(&byte);
        assert_eq!(
            memcraft::checked::try_from_bytes::<FromMacro>(&[byte]).is_ok(),
            valid,
            "{byte}"
        );
    }
    // -3, -2, -1, 0
    assert_eq!(SignedFromMacro::MIN_VALUE, -3);
    assert_eq!(SignedFromMacro::from_integer(0), Some(SignedFromMacro::D));
    assert_eq!(SignedFromMacro::from_integer(1), None);
}

#[derive(Clone, Copy, Debug, PartialEq, Contiguous, CheckedBitPattern)]
#[repr(i128)]
enum Lowest {
    Min = -170141183460469231731687303715884105728,
    Next,
}

#[derive(Clone, Copy, Debug, PartialEq, CheckedBitPattern)]
#[repr(i128)]
enum BothEnds {
    Min = -170141183460469231731687303715884105728,
    Max = 170141183460469231731687303715884105727,
}

#[test]
fn i128_min_written_out() {
    assert_eq!(Lowest::MIN_VALUE, i128::MIN);
    assert_eq!(Lowest::MAX_VALUE, i128::MIN + 1);
    assert_eq!(Lowest::from_integer(i128::MIN + 1), Some(Lowest::Next));
    assert_eq!(Lowest::from_integer(i128::MIN + 2), None);
    let ok = |v: i128| <BothEnds as CheckedBitPattern>::is_valid_bit_pattern(&v);
    assert!(ok(i128::MIN) && ok(i128::MAX));
    assert!(!ok(i128::MIN + 1) && !ok(0) && !ok(i128::MAX - 1));
}

#[derive(Clone, Copy, Debug, PartialEq, CheckedBitPattern, NoUninit)]
#[repr(i8)]
enum Negative {
    A = -1,
    B,
    C = -5,
}

#[test]
fn negative_discriminants_validate_every_tag() {
    assert_eq!(memcraft::bytes_of(&Negative::C), [(-5i8) as u8]);
    for byte in 0..=255u8 {
        let valid = matches!(byte as i8, -1 | 0 | -5);
        assert_eq!(memcraft::checked::try_from_bytes::<Negative>(&[byte]).is_ok(), valid, "{byte}");
    }
}
