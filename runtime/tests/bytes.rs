//! Byte views: `bytes_of`, `from_bytes` and `read_from_bytes`, with their mutable forms.

mod support;

use memcraft::{
    bytes_of, bytes_of_mut, from_bytes, try_from_bytes, try_from_bytes_mut, try_read_from_bytes,
    CastError,
};
use support::Aligned;

#[test]
fn bytes_of_covers_the_whole_value_in_memory_order() {
    assert_eq!(bytes_of(&0x0102_0304u32), 0x0102_0304u32.to_ne_bytes());
    assert_eq!(
        bytes_of(&[0x0102u16, 0x0304]),
        [0x0102u16.to_ne_bytes(), 0x0304u16.to_ne_bytes()].concat()
    );
    assert_eq!(bytes_of(&-1.0f64), (-1.0f64).to_ne_bytes());
    assert!(bytes_of(&()).is_empty());
    assert!(bytes_of(&[0u64; 0]).is_empty());
}

#[test]
fn bytes_of_mut_writes_through_to_the_value() {
    let mut value = [0u16; 2];
    bytes_of_mut(&mut value).copy_from_slice(&[1, 0, 0, 1]);
    assert_eq!(bytes_of(&value), [1, 0, 0, 1]);
    assert_eq!(value[0], u16::from_ne_bytes([1, 0]));
}

#[test]
fn from_bytes_checks_length_then_alignment() {
    let word = 0x1122_3344u32.to_ne_bytes();
    let mut raw = [0u8; 9];
    raw[..4].copy_from_slice(&word);
    raw[4..8].copy_from_slice(&word);
    let buffer = Aligned::new(raw);
    assert_eq!(try_from_bytes::<u32>(buffer.aligned(4)), Ok(&0x1122_3344));
    assert_eq!(from_bytes::<[u32; 2]>(buffer.aligned(8)), &[0x1122_3344; 2]);

    let cases: [(&[u8], CastError); 5] = [
        (buffer.aligned(3), CastError::SizeMismatch),
        (buffer.aligned(5), CastError::SizeMismatch),
        (buffer.aligned(0), CastError::SizeMismatch),
        (buffer.misaligned(4), CastError::AlignmentMismatch),
        // Both wrong: the length is reported.
        (buffer.misaligned(3), CastError::SizeMismatch),
    ];
    for (bytes, error) in cases {
        assert_eq!(try_from_bytes::<u32>(bytes), Err(error), "{} bytes", bytes.len());
    }

    // A byte-aligned type is fine at any address.
    let expected: [u8; 4] = raw[1..5].try_into().unwrap();
    assert_eq!(try_from_bytes::<[u8; 4]>(buffer.misaligned(4)), Ok(&expected));
}

#[test]
fn from_bytes_of_a_zero_sized_type_needs_empty_input_at_any_address() {
    let buffer = Aligned::new([0u8; 4]);
    assert_eq!(try_from_bytes::<()>(buffer.aligned(0)), Ok(&()));
    assert_eq!(try_from_bytes::<[u64; 0]>(buffer.misaligned(0)), Ok(&[]));
    assert_eq!(try_from_bytes::<()>(buffer.aligned(1)), Err(CastError::SizeMismatch));
}

#[test]
fn from_bytes_mut_writes_through_and_refuses_like_from_bytes() {
    let mut buffer = Aligned::new([0u8; 9]);
    *try_from_bytes_mut::<u64>(buffer.aligned_mut(8)).unwrap() = u64::MAX;
    assert_eq!(buffer.0, [0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0]);

    assert_eq!(
        try_from_bytes_mut::<u64>(buffer.misaligned_mut(8)).err(),
        Some(CastError::AlignmentMismatch)
    );
    assert_eq!(
        try_from_bytes_mut::<u64>(buffer.aligned_mut(7)).err(),
        Some(CastError::SizeMismatch)
    );
}

#[test]
fn read_from_bytes_accepts_any_address_but_not_any_length() {
    let mut raw = [0u8; 12];
    raw[1..9].copy_from_slice(&0x0102_0304_0506_0708u64.to_ne_bytes());
    let buffer = Aligned::new(raw);
    assert_eq!(try_read_from_bytes::<u64>(buffer.misaligned(8)), Ok(0x0102_0304_0506_0708));
    assert_eq!(try_read_from_bytes::<u64>(buffer.misaligned(7)), Err(CastError::SizeMismatch));
    assert_eq!(try_read_from_bytes::<u64>(buffer.misaligned(9)), Err(CastError::SizeMismatch));
    assert_eq!(try_read_from_bytes::<()>(buffer.misaligned(0)), Ok(()));
}
