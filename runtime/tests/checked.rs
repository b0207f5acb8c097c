//! The validating casts of `memcraft::checked`.

mod support;

use core::num::{NonZeroI8, NonZeroU32};

use memcraft::{checked, AnyBitPattern, CastError, CheckedBitPattern, NoUninit, Pod, Zeroable};
use support::Aligned;

/// A type with a hand-written bits type: `on` must be a `bool`, `level` anything.
#[derive(Clone, Copy, Debug, PartialEq)]
#[repr(C)]
struct Switch {
    on: bool,
    level: u8,
}

#[derive(Clone, Copy)]
#[repr(C)]
struct SwitchBits {
    on: u8,
    level: u8,
}

// SAFETY: two bytes, no padding, every pattern valid.
unsafe impl Zeroable for SwitchBits {}
unsafe impl Pod for SwitchBits {}

// SAFETY: same layout as `SwitchBits`; valid when `on` holds a `bool`.
unsafe impl CheckedBitPattern for Switch {
    type Bits = SwitchBits;

    fn is_valid_bit_pattern(bits: &SwitchBits) -> bool {
        bool::is_valid_bit_pattern(&bits.on)
    }
}

// SAFETY: two initialised bytes, no padding.
unsafe impl NoUninit for Switch {}

#[test]
fn validity_of_the_core_checked_types() {
    let valid_bools: Vec<u8> = (0..=u8::MAX).filter(bool::is_valid_bit_pattern).collect();
    assert_eq!(valid_bools, [0, 1]);

    let chars = [
        (0, true),
        (0x41, true),
        (0xD7FF, true),
        (0xD800, false),
        (0xDFFF, false),
        (0xE000, true),
        (0x10_FFFF, true),
        (0x11_0000, false),
        (u32::MAX, false),
    ];
    for (bits, valid) in chars {
        assert_eq!(char::is_valid_bit_pattern(&bits), valid, "{bits:#x}");
    }

    assert!(!NonZeroU32::is_valid_bit_pattern(&0));
    assert!(NonZeroU32::is_valid_bit_pattern(&u32::MAX));
    assert!(NonZeroI8::is_valid_bit_pattern(&-1));
    // Types that accept every pattern are checked types that always pass.
    assert!(<u64 as CheckedBitPattern>::is_valid_bit_pattern(&u64::MAX));
}

#[test]
fn checked_from_bytes_validates_after_the_layout_checks() {
    assert_eq!(checked::try_from_bytes::<bool>(&[1]), Ok(&true));
    assert_eq!(checked::try_from_bytes::<bool>(&[0]), Ok(&false));
    assert_eq!(checked::try_from_bytes::<bool>(&[2]), Err(CastError::InvalidBitPattern));
    assert_eq!(checked::try_from_bytes::<bool>(&[1, 0]), Err(CastError::SizeMismatch));

    let mut raw = [0u8; 8];
    raw[1..5].copy_from_slice(&0xD800u32.to_ne_bytes());
    let buffer = Aligned::new(raw);
    // Invalid and misaligned: the address is reported, the bytes are never looked at.
    assert_eq!(
        checked::try_from_bytes::<char>(buffer.misaligned(4)),
        Err(CastError::AlignmentMismatch)
    );
    let valid = Aligned::new(0x41u32.to_ne_bytes());
    assert_eq!(checked::try_from_bytes::<char>(valid.aligned(4)), Ok(&'A'));

    assert_eq!(checked::try_from_bytes::<Switch>(&[1, 9]), Ok(&Switch { on: true, level: 9 }));
    assert_eq!(checked::try_from_bytes::<Switch>(&[3, 9]), Err(CastError::InvalidBitPattern));
}

#[test]
fn checked_from_bytes_mut_validates_before_handing_out_the_view() {
    let mut bytes = [1u8, 5];
    let switch = checked::try_from_bytes_mut::<Switch>(&mut bytes).unwrap();
    switch.on = false;
    switch.level = 6;
    assert_eq!(bytes, [0, 6]);

    let mut bytes = [2u8, 5];
    assert_eq!(
        checked::try_from_bytes_mut::<Switch>(&mut bytes).err(),
        Some(CastError::InvalidBitPattern)
    );
    assert_eq!(
        checked::try_from_bytes_mut::<Switch>(&mut bytes[..1]).err(),
        Some(CastError::SizeMismatch)
    );
}

#[test]
fn checked_read_from_bytes_accepts_any_address() {
    let mut raw = [0u8; 8];
    raw[1..5].copy_from_slice(&0x1F600u32.to_ne_bytes());
    let buffer = Aligned::new(raw);
    assert_eq!(checked::try_read_from_bytes::<char>(buffer.misaligned(4)), Ok('😀'));
    assert_eq!(
        checked::try_read_from_bytes::<char>(buffer.misaligned(3)),
        Err(CastError::SizeMismatch)
    );
    assert_eq!(
        checked::try_read_from_bytes::<char>(&0xD800u32.to_ne_bytes()),
        Err(CastError::InvalidBitPattern)
    );
}

#[test]
fn checked_value_and_reference_casts() {
    assert_eq!(checked::try_cast::<u32, char>(0x41), Ok('A'));
    assert_eq!(checked::try_cast::<u32, char>(0xD800), Err(CastError::InvalidBitPattern));
    assert_eq!(checked::try_cast::<u32, NonZeroU32>(0), Err(CastError::InvalidBitPattern));
    assert_eq!(checked::try_cast::<u32, NonZeroU32>(7), Ok(NonZeroU32::new(7).unwrap()));
    assert_eq!(checked::try_cast::<u16, bool>(1), Err(CastError::SizeMismatch));

    assert_eq!(checked::try_cast_ref::<u8, bool>(&1), Ok(&true));
    assert_eq!(checked::try_cast_ref::<u8, bool>(&2), Err(CastError::InvalidBitPattern));
    let mut raw = [0u8; 8];
    raw[1] = 0x41;
    let buffer = Aligned::new(raw);
    let misaligned: &[u8; 4] = buffer.misaligned(4).try_into().unwrap();
    assert_eq!(
        checked::try_cast_ref::<[u8; 4], char>(misaligned),
        Err(CastError::AlignmentMismatch)
    );
    let valid = Aligned::new(0x42u32.to_ne_bytes());
    let aligned: &[u8; 4] = valid.aligned(4).try_into().unwrap();
    assert_eq!(checked::try_cast_ref::<[u8; 4], char>(aligned), Ok(&'B'));

    let mut byte = 1u8;
    *checked::try_cast_mut::<u8, bool>(&mut byte).unwrap() = false;
    assert_eq!(byte, 0);
    let mut byte = 2u8;
    assert_eq!(
        checked::try_cast_mut::<u8, bool>(&mut byte).err(),
        Some(CastError::InvalidBitPattern)
    );
}

#[test]
fn checked_slice_casts_refuse_the_whole_slice_for_one_invalid_element() {
    assert_eq!(checked::try_cast_slice::<u8, bool>(&[0, 1, 1]), Ok(&[false, true, true][..]));
    assert_eq!(checked::try_cast_slice::<u8, bool>(&[0, 1, 2]), Err(CastError::InvalidBitPattern));
    assert_eq!(
        checked::try_cast_slice::<u32, char>(&[0x41, 0xD800]),
        Err(CastError::InvalidBitPattern)
    );
    assert_eq!(checked::try_cast_slice::<u8, Switch>(&[1, 0, 0]), Err(CastError::TrailingBytes));
    assert_eq!(
        checked::try_cast_slice::<u8, Switch>(&[1, 0, 0, 7]),
        Ok(&[Switch { on: true, level: 0 }, Switch { on: false, level: 7 }][..])
    );
    assert_eq!(checked::try_cast_slice::<u8, bool>(&[]), Ok(&[][..]));

    let buffer = Aligned::new([0u8; 16]);
    assert_eq!(
        checked::try_cast_slice::<u8, char>(buffer.misaligned(8)),
        Err(CastError::AlignmentMismatch)
    );
    assert_eq!(checked::try_cast_slice::<u8, char>(buffer.aligned(8)), Ok(&['\0'; 2][..]));

    let mut bytes = [0u8, 1];
    checked::try_cast_slice_mut::<u8, bool>(&mut bytes).unwrap()[0] = true;
    assert_eq!(bytes, [1, 1]);
    let mut bytes = [0u8, 3];
    assert_eq!(
        checked::try_cast_slice_mut::<u8, bool>(&mut bytes).err(),
        Some(CastError::InvalidBitPattern)
    );
}

/// A checked type whose bits are any pattern passes every check, so `checked` works as a
/// drop-in for the unchecked casts.
#[test]
fn checked_casts_into_any_bit_pattern_types_never_fail_on_validity() {
    fn round_trip<T: AnyBitPattern + NoUninit + PartialEq + core::fmt::Debug>(value: T) {
        let bytes = memcraft::bytes_of(&value);
        assert_eq!(checked::try_read_from_bytes::<T>(bytes), Ok(value));
    }
    round_trip(u32::MAX);
    round_trip(f64::NAN.to_bits());
    round_trip([0x55u8; 3]);
}

/// Zero-sized checked types: every value is the same, so the test runs once, whatever the
/// length (a test per element would take `usize::MAX` calls here).
#[test]
fn zero_sized_elements_are_tested_once() {
    use std::sync::atomic::{AtomicUsize, Ordering};
    static TESTS: AtomicUsize = AtomicUsize::new(0);

    #[derive(Clone, Copy, Debug)]
    struct Counted;
    // SAFETY: zero-sized like its bits; every (empty) pattern is valid.
    unsafe impl CheckedBitPattern for Counted {
        type Bits = ();
        fn is_valid_bit_pattern(_: &()) -> bool {
            TESTS.fetch_add(1, Ordering::Relaxed);
            true
        }
    }
    // SAFETY: no bytes at all.
    unsafe impl NoUninit for Counted {}

    #[derive(Clone, Copy, Debug)]
    struct Never;
    // SAFETY: no pattern is accepted, so no value is ever made.
    unsafe impl CheckedBitPattern for Never {
        type Bits = ();
        fn is_valid_bit_pattern(_: &()) -> bool {
            false
        }
    }

    let mut units = memcraft::zeroed_vec::<()>(usize::MAX);
    assert_eq!(checked::try_cast_slice::<(), Counted>(&units).map(<[_]>::len), Ok(usize::MAX));
    assert_eq!(
        checked::try_cast_slice_mut::<(), Counted>(&mut units).map(|s| s.len()),
        Ok(usize::MAX)
    );
    let (counted, _) = checked::try_slice_from_prefix::<Counted>(&[], usize::MAX).unwrap();
    assert_eq!(counted.len(), usize::MAX);
    assert_eq!(TESTS.load(Ordering::Relaxed), 3);
    assert_eq!(
        checked::try_cast_slice::<(), Never>(&units).err(),
        Some(CastError::InvalidBitPattern)
    );
    assert!(checked::try_cast_slice::<(), Never>(&[]).unwrap().is_empty());

    let counted: Vec<Counted> = checked::try_cast_vec(units).unwrap();
    assert_eq!((counted.len(), TESTS.load(Ordering::Relaxed)), (usize::MAX, 4));
    let (error, back) = checked::try_cast_vec::<Counted, Never>(counted).unwrap_err();
    assert_eq!((error, back.len()), (CastError::InvalidBitPattern, usize::MAX));
}
