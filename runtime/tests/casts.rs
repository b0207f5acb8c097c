//! Value, reference and slice casts.

mod support;

use memcraft::{
    bytes_of, cast, cast_slice, try_cast, try_cast_mut, try_cast_ref, try_cast_slice,
    try_cast_slice_mut, CastError,
};
use support::Aligned;

#[test]
fn cast_by_value_needs_equal_sizes_only() {
    assert_eq!(try_cast::<f32, u32>(1.0), Ok(0x3F80_0000));
    assert_eq!(cast::<u32, [u8; 4]>(0x0102_0304), 0x0102_0304u32.to_ne_bytes());
    // The output may be more aligned than the input.
    assert_eq!(cast::<[u8; 8], u64>(7u64.to_ne_bytes()), 7);
    assert_eq!(try_cast::<(), [u64; 0]>(()), Ok([]));

    assert_eq!(try_cast::<u32, u64>(1), Err(CastError::SizeMismatch));
    assert_eq!(try_cast::<u16, u8>(1), Err(CastError::SizeMismatch));
    assert_eq!(try_cast::<u8, ()>(1), Err(CastError::SizeMismatch));
}

#[test]
fn cast_ref_checks_size_and_the_actual_address() {
    let words = [0x0102u16, 0x0304];
    let as_bytes: &[u8; 4] = try_cast_ref(&words).unwrap();
    assert_eq!(as_bytes, bytes_of(&words));
    assert_eq!(try_cast_ref::<[u16; 2], u16>(&words), Err(CastError::SizeMismatch));

    let mut raw = [0u8; 8];
    raw[..4].copy_from_slice(&9u32.to_ne_bytes());
    let buffer = Aligned::new(raw);
    let aligned: &[u8; 4] = buffer.aligned(4).try_into().unwrap();
    let misaligned: &[u8; 4] = buffer.misaligned(4).try_into().unwrap();
    assert_eq!(try_cast_ref::<[u8; 4], u32>(aligned), Ok(&9));
    assert_eq!(try_cast_ref::<[u8; 4], u32>(misaligned), Err(CastError::AlignmentMismatch));
    // A zero-sized output needs no address of its own.
    assert_eq!(try_cast_ref::<(), [u64; 0]>(&()), Ok(&[]));
}

#[test]
fn cast_mut_writes_through_and_refuses_like_cast_ref() {
    let mut value = 0u32;
    *try_cast_mut::<u32, [u8; 4]>(&mut value).unwrap() = [1; 4];
    assert_eq!(value, 0x0101_0101);
    assert_eq!(try_cast_mut::<u32, u64>(&mut value).err(), Some(CastError::SizeMismatch));

    let mut buffer = Aligned::new([0u8; 8]);
    let misaligned: &mut [u8; 4] = buffer.misaligned_mut(4).try_into().unwrap();
    assert_eq!(try_cast_mut::<[u8; 4], u32>(misaligned).err(), Some(CastError::AlignmentMismatch));
}

#[test]
fn cast_slice_keeps_every_byte_and_converts_the_length() {
    let words = [0x0102u16, 0x0304, 0x0506];
    let bytes: &[u8] = cast_slice(&words);
    assert_eq!(bytes, bytes_of(&words));
    assert_eq!(cast_slice::<u8, u16>(bytes), words);

    let triples: [[u8; 3]; 2] = [[1, 2, 3], [4, 5, 6]];
    assert_eq!(try_cast_slice::<[u8; 3], [u8; 2]>(&triples), Ok(&[[1, 2], [3, 4], [5, 6]][..]));
    // Narrowing the alignment is fine from any address.
    let buffer = Aligned::new([0u8; 16]);
    let halves: &[u16] = cast_slice(&[0u32; 2]);
    assert_eq!(halves.len(), 4);
    assert_eq!(try_cast_slice::<u8, [u8; 2]>(buffer.misaligned(4)).map(<[_]>::len), Ok(2));
}

#[test]
fn cast_slice_errors() {
    let buffer = Aligned::new([0u8; 16]);
    let cases: [(&[u8], Result<usize, CastError>); 6] = [
        (buffer.aligned(8), Ok(2)),
        (buffer.aligned(6), Err(CastError::TrailingBytes)),
        (buffer.aligned(1), Err(CastError::TrailingBytes)),
        (buffer.misaligned(8), Err(CastError::AlignmentMismatch)),
        // Both wrong: the length is reported.
        (buffer.misaligned(6), Err(CastError::TrailingBytes)),
        // An empty slice casts to an empty one, whatever its address.
        (buffer.misaligned(0), Ok(0)),
    ];
    for (bytes, expected) in cases {
        let result = try_cast_slice::<u8, u32>(bytes).map(<[_]>::len);
        assert_eq!(result, expected, "{} bytes", bytes.len());
    }
    let triples = [[0u8; 3]; 1];
    assert_eq!(try_cast_slice::<[u8; 3], [u8; 2]>(&triples), Err(CastError::TrailingBytes));
}

#[test]
fn cast_slice_with_zero_sized_elements() {
    let units = [(); 3];
    let empty: [u8; 0] = [];
    // Between zero-sized types the length is kept, even towards a larger alignment.
    assert_eq!(try_cast_slice::<(), ()>(&units).map(<[_]>::len), Ok(3));
    assert_eq!(try_cast_slice::<(), [u64; 0]>(&units).map(<[_]>::len), Ok(3));
    // Between a zero-sized and a sized type only an empty slice converts.
    assert_eq!(try_cast_slice::<(), u8>(&units), Err(CastError::SizeMismatch));
    assert_eq!(try_cast_slice::<u8, ()>(&[1, 2]), Err(CastError::SizeMismatch));
    assert_eq!(try_cast_slice::<(), u8>(&[]), Ok(&empty[..]));
    assert_eq!(try_cast_slice::<u8, ()>(&empty).map(<[_]>::len), Ok(0));
}

#[test]
fn cast_slice_mut_writes_through_and_refuses_like_cast_slice() {
    let mut words = [0u32; 2];
    try_cast_slice_mut::<u32, u8>(&mut words).unwrap()[4..].fill(0xFF);
    assert_eq!(words, [0, u32::MAX]);

    let mut buffer = Aligned::new([0u8; 16]);
    let cases: [(bool, usize, CastError); 2] =
        [(false, 6, CastError::TrailingBytes), (true, 8, CastError::AlignmentMismatch)];
    for (misaligned, len, error) in cases {
        let bytes = if misaligned { buffer.misaligned_mut(len) } else { buffer.aligned_mut(len) };
        assert_eq!(try_cast_slice_mut::<u8, u32>(bytes).err(), Some(error));
    }
    let words: &mut [u32] = try_cast_slice_mut(buffer.aligned_mut(8)).unwrap();
    words[1] = 0x0101_0101;
    assert_eq!(buffer.0[..8], [0, 0, 0, 0, 1, 1, 1, 1]);
}
