//! CheckedBitPattern, TransparentWrapper and Contiguous among shadowed names.
use crate::real::*;
shadow_standard_names!();

use ::memcraft::{checked, CheckedBitPattern, Contiguous, TransparentWrapper};
use ::std::marker::PhantomData;

/// Constants named like what generated code could bind or name.
pub const payload: U8 = 0;
pub const debug_struct: U8 = 0;
pub const __tag: U8 = 0;

/// A user type named like the probe's type parameter.
pub struct Z;

#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(C)]
pub struct Record {
    pub flag: Bool,
    pub letter: Char,
    pub own: PhantomData<Self>,
}

#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(C)]
pub struct Pair(pub Bool, pub U8);

/// Scattered values: the pattern form.
#[derive(Clone, Copy, ::std::fmt::Debug, PartialEq, CheckedBitPattern)]
#[repr(u8)]
pub enum Sparse {
    A = 1,
    B = 4,
    C = 200,
}

/// Many scattered values: the sorted slice form.
#[derive(Clone, Copy, ::std::fmt::Debug, PartialEq, CheckedBitPattern)]
#[repr(u8)]
pub enum Many {
    V0 = 250, V1 = 3, V2 = 6, V3 = 9, V4 = 12, V5 = 15, V6 = 18, V7 = 21, V8 = 24, V9 = 27,
    V10 = 30, V11 = 33, V12 = 36, V13 = 39, V14 = 42, V15 = 45, V16 = 48, V17 = 0,
}

#[derive(Clone, Copy, ::std::fmt::Debug, PartialEq, CheckedBitPattern, Contiguous)]
#[repr(i8)]
pub enum Signed {
    Low = -2,
    Mid,
    High,
}

/// Negative and sparse discriminants of a C enum.
#[derive(Clone, Copy, ::std::fmt::Debug, PartialEq, CheckedBitPattern)]
#[repr(C)]
pub enum CNegative {
    A = -1,
    B,
    C = -5,
}

/// Variants named like the generated items: the union's tag field and associated items.
#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(u8)]
pub enum IntData {
    __tag(U8),
    Bits { flag: Bool },
    Int,
}

#[derive(Clone, Copy, ::std::default::Default, CheckedBitPattern)]
#[repr(C)]
pub enum CData {
    #[doc = "documented"]
    Flag(Bool),
    #[default]
    Nothing,
    Letter(Char),
    Own(PhantomData<Self>),
}

#[derive(Clone, Copy, ::std::default::Default, CheckedBitPattern)]
#[repr(C, u8)]
pub enum CIntData {
    #[default]
    Empty,
    Flag(Bool, U16),
}

#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(transparent)]
pub enum Only {
    One(Bool),
}

/// Contiguous and CheckedBitPattern, with variants named like every associated item.
#[derive(Clone, Copy, ::std::fmt::Debug, PartialEq, Contiguous, CheckedBitPattern)]
#[repr(u8)]
pub enum Named {
    MIN_VALUE = 10,
    MAX_VALUE,
    Int,
    Bits,
    __tag,
}

#[derive(TransparentWrapper)]
#[repr(transparent)]
pub struct Wrap<X>(pub X);

#[derive(TransparentWrapper)]
#[repr(transparent)]
#[transparent(X)]
pub struct Tagged<X, Y> {
    pub inner: X,
    pub marker: PhantomData<(Y, Self)>,
}

#[derive(TransparentWrapper)]
#[repr(transparent)]
pub struct Bytes(pub [U8]);

#[derive(TransparentWrapper)]
#[memcraft(crate = "crate::renamed")]
#[repr(transparent)]
pub struct RenamedWrap(pub U32);

fn bytes_of_u8(byte: U8) -> [U8; 1] {
    [byte]
}

#[test]
fn fieldless_enums_accept_exactly_their_discriminants() {
    for byte in 0..=255 as U8 {
        let sparse = checked::try_from_bytes::<Sparse>(&bytes_of_u8(byte)).is_ok();
        ::std::assert_eq!(sparse, byte == 1 || byte == 4 || byte == 200, "byte {}", byte);
        let one = bytes_of_u8(byte);
        let many = checked::try_from_bytes::<Many>(&one);
        ::std::assert_eq!(many.is_ok(), byte == 250 || (byte <= 48 && byte % 3 == 0), "byte {}", byte);
        if let ::std::result::Result::Ok(m) = many {
            ::std::assert_eq!(*m as U8, byte);
        }
        let signed = checked::try_from_bytes::<Signed>(&bytes_of_u8(byte)).is_ok();
        ::std::assert_eq!(signed, (byte as I8) >= -2 && (byte as I8) <= 0, "byte {}", byte);
    }
    for value in -8..8 as I32 {
        let bytes = value.to_ne_bytes();
        let c = checked::try_read_from_bytes::<CNegative>(&bytes[..::std::mem::size_of::<CNegative>()]);
        ::std::assert_eq!(c.is_ok(), value == -1 || value == 0 || value == -5, "value {}", value);
    }
    ::std::assert_eq!(::std::mem::size_of::<<CNegative as CheckedBitPattern>::Bits>(), ::std::mem::size_of::<CNegative>());
}

#[test]
fn data_enums_check_their_tag_and_their_fields() {
    for tag in 0..=255 as U8 {
        for field in 0..=2 as U8 {
            let valid = checked::try_from_bytes::<IntData>(&[tag, field]).is_ok();
            ::std::assert_eq!(valid, tag == 0 || (tag == 1 && field <= 1) || tag == 2, "{} {}", tag, field);
        }
    }
    // The tag, then the variants' union at the alignment of `U16`: `Flag`'s `Bool` at offset 2.
    let mut bytes = ::std::vec![0 as U8; ::std::mem::size_of::<CIntData>()];
    for (tag, flag, valid) in [(0, 7, true), (1, 1, true), (1, 2, false), (2, 0, false)].iter().cloned() {
        bytes[0] = tag;
        bytes[2] = flag;
        ::std::assert_eq!(checked::try_read_from_bytes::<CIntData>(&bytes).is_ok(), valid, "{} {}", tag, flag);
    }

    let size = ::std::mem::size_of::<CData>();
    let mut c = ::std::vec![0 as U8; size];
    let tag_size = size - ::std::mem::size_of::<Char>();
    for tag in 0..8 as U32 {
        c[..tag_size].copy_from_slice(&tag.to_ne_bytes()[..tag_size]);
        ::std::assert_eq!(checked::try_read_from_bytes::<CData>(&c).is_ok(), tag <= 3, "tag {}", tag);
    }
    ::std::assert!(checked::try_from_bytes::<Only>(&[1]).is_ok());
    ::std::assert!(checked::try_from_bytes::<Only>(&[2]).is_err());
}

#[test]
fn structs_check_every_field() {
    let mut bytes = [0 as U8; 8];
    bytes[4..].copy_from_slice(&(0x41 as U32).to_ne_bytes());
    for flag in 0..=255 as U8 {
        bytes[0] = flag;
        ::std::assert_eq!(checked::try_read_from_bytes::<Record>(&bytes).is_ok(), flag <= 1);
    }
    bytes[4..].copy_from_slice(&(0xD800 as U32).to_ne_bytes());
    bytes[0] = 1;
    ::std::assert!(checked::try_read_from_bytes::<Record>(&bytes).is_err());
    ::std::assert!(checked::try_from_bytes::<Pair>(&[1, 9]).is_ok());
    ::std::assert!(checked::try_from_bytes::<Pair>(&[3, 9]).is_err());
}

#[test]
fn contiguous_round_trips_and_bounds() {
    ::std::assert_eq!(<Named as Contiguous>::MIN_VALUE, 10);
    ::std::assert_eq!(<Named as Contiguous>::MAX_VALUE, 14);
    for value in 0..=255 as U8 {
        let inside = (10..=14).contains(&value);
        match Named::from_integer(value) {
            ::std::option::Option::Some(n) => {
                ::std::assert!(inside);
                ::std::assert_eq!(n.into_integer(), value);
            }
            ::std::option::Option::None => ::std::assert!(!inside),
        }
        ::std::assert_eq!(checked::try_from_bytes::<Named>(&[value]).is_ok(), inside);
    }
    ::std::assert_eq!(Named::from_integer(10), ::std::option::Option::Some(Named::MIN_VALUE));
    ::std::assert_eq!(Signed::from_integer(-2), ::std::option::Option::Some(Signed::Low));
    ::std::assert_eq!(Signed::from_integer(1), ::std::option::Option::None);
}

#[test]
fn wrappers_wrap_and_peel() {
    let w = Wrap::wrap(7 as U32);
    ::std::assert_eq!(w.0, 7);
    let t: &Tagged<U16, Z> = TransparentWrapper::wrap_ref(&(3 as U16));
    ::std::assert_eq!(t.inner, 3);
    let raw: &[U8] = &[1, 2, 3];
    let b: &Bytes = TransparentWrapper::wrap_ref(raw);
    ::std::assert_eq!(&b.0, &[1, 2, 3][..]);
    ::std::assert_eq!(::std::mem::size_of_val(b), 3);
    ::std::assert_eq!(RenamedWrap::peel(RenamedWrap(9)), 9);
}
