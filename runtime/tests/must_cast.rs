//! The casts checked at compile time: what they produce for the pairs they accept. The pairs
//! they refuse are the `compile_fail` examples of their docs.

use memcraft::{must_cast, must_cast_mut, must_cast_ref, must_cast_slice, must_cast_slice_mut};

#[test]
fn values_and_references_keep_their_bytes() {
    assert_eq!(must_cast::<f32, u32>(-1.0), (-1.0f32).to_bits());
    assert_eq!(must_cast::<[u8; 8], u64>(7u64.to_ne_bytes()), 7);
    // By value the output may be more aligned than the input.
    assert_eq!(must_cast::<[u16; 4], u64>([1; 4]), u64::from_ne_bytes([1, 0, 1, 0, 1, 0, 1, 0]));
    assert_eq!(must_cast::<(), [u64; 0]>(()), []);

    let words = [0x0102u16, 0x0304];
    let bytes: &[u8; 4] = must_cast_ref(&words);
    assert!(core::ptr::eq(bytes.as_ptr(), words.as_ptr().cast()));
    assert_eq!(bytes, memcraft::bytes_of(&words));

    let mut value = 0u64;
    must_cast_mut::<u64, [u32; 2]>(&mut value)[1] = u32::MAX;
    assert_eq!(value.to_ne_bytes()[4..], [0xFF; 4]);
}

#[test]
fn slices_split_each_element_into_whole_outputs() {
    let words = [0x0102_0304u32, 0x0506_0708, 0x090A_0B0C];
    let bytes: &[u8] = must_cast_slice(&words);
    assert_eq!(bytes, memcraft::bytes_of(&words));
    assert!(core::ptr::eq(bytes.as_ptr(), words.as_ptr().cast()));
    assert_eq!(must_cast_slice::<u32, u8>(&words[1..]), &bytes[4..]);

    let halves: &[[u8; 2]] = must_cast_slice(&words);
    assert_eq!(halves.len(), 6);
    let same: &[[u8; 4]] = must_cast_slice(&words);
    assert_eq!(same.len(), 3);
    assert_eq!(must_cast_slice::<u32, u8>(&[]), []);
    // Between two zero-sized types the length is kept.
    assert_eq!(must_cast_slice::<(), [u8; 0]>(&[(); 5]).len(), 5);

    let mut pixels = [[0u8; 4]; 2];
    must_cast_slice_mut::<[u8; 4], u8>(&mut pixels)[5] = 9;
    assert_eq!(pixels, [[0; 4], [0, 9, 0, 0]]);
}

#[test]
fn the_const_forms_work_in_constants() {
    const BITS: u32 = must_cast(1.0f32);
    const WORDS: [u16; 2] = [1, 2];
    const BYTES: &[u8] = must_cast_slice(&WORDS);
    const PAIR: &[u8; 4] = must_cast_ref(&WORDS);
    assert_eq!(BITS, 0x3F80_0000);
    assert_eq!(BYTES, memcraft::bytes_of(&WORDS));
    assert_eq!(PAIR, BYTES);
}
