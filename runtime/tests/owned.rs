//! Zeroed allocations and casts of boxes and vectors (feature `alloc`).
#![cfg(feature = "alloc")]

mod support;

use memcraft::{
    cast_box, cast_slice_box, cast_vec, try_cast_box, try_cast_slice_box, try_cast_vec, zeroed_box,
    zeroed_slice_box, zeroed_vec, CastError,
};

#[test]
fn zeroed_allocations() {
    let table: Box<[u64; 4096]> = zeroed_box();
    assert!(table.iter().all(|&x| x == 0));
    let unit: Box<()> = zeroed_box();
    assert_eq!(*unit, ());
    let link: Box<Option<Box<u8>>> = zeroed_box();
    assert!(link.is_none());

    let samples: Box<[f32]> = zeroed_slice_box(5);
    assert_eq!(&*samples, &[0.0; 5]);
    assert!(zeroed_slice_box::<u16>(0).is_empty());
    assert_eq!(zeroed_slice_box::<()>(3).len(), 3);

    let chars: Vec<char> = zeroed_vec(3);
    assert_eq!(chars, ['\0'; 3]);
    assert_eq!(chars.capacity(), 3);
}

#[test]
#[should_panic(expected = "zeroed_slice_box failed")]
fn zeroed_slice_box_refuses_a_size_past_isize_max() {
    let _ = zeroed_slice_box::<u64>(usize::MAX / 4);
}

#[test]
fn cast_box_needs_equal_size_and_alignment() {
    let boxed: Box<[i8; 4]> = try_cast_box(Box::new([1u8, 2, 0xFF, 4])).unwrap();
    assert_eq!(*boxed, [1, 2, -1, 4]);

    let (error, back) = try_cast_box::<u32, [u8; 4]>(Box::new(7)).unwrap_err();
    assert_eq!((error, *back), (CastError::AlignmentMismatch, 7));
    let (error, back) = try_cast_box::<u32, u64>(Box::new(8)).unwrap_err();
    assert_eq!((error, *back), (CastError::SizeMismatch, 8));
    // Zero-sized boxes hold no allocation, so alignment does not matter.
    assert!(try_cast_box::<(), [u64; 0]>(Box::new(())).is_ok());
}

#[test]
fn cast_slice_box_keeps_the_bytes_and_returns_refused_input() {
    let pixels: Box<[[u8; 4]]> = vec![[1, 2, 3, 4], [5, 6, 7, 8]].into_boxed_slice();
    let bytes: Box<[u8]> = try_cast_slice_box(pixels).unwrap();
    assert_eq!(&*bytes, &[1, 2, 3, 4, 5, 6, 7, 8]);

    let (error, back) = try_cast_slice_box::<u8, [u8; 2]>(vec![1u8, 2, 3].into()).unwrap_err();
    assert_eq!((error, &*back), (CastError::TrailingBytes, &[1u8, 2, 3][..]));
    let (error, _) = try_cast_slice_box::<u8, u16>(vec![0u8; 4].into()).unwrap_err();
    assert_eq!(error, CastError::AlignmentMismatch);
    let (error, _) = try_cast_slice_box::<u8, ()>(vec![0u8; 4].into()).unwrap_err();
    assert_eq!(error, CastError::SizeMismatch);
    assert!(try_cast_slice_box::<u8, u32>(Box::new([])).unwrap().is_empty());
}

#[test]
fn cast_vec_keeps_the_allocation() {
    let mut pixels: Vec<[u8; 4]> = Vec::with_capacity(4);
    pixels.extend([[0, 0, 0, 255], [255, 255, 255, 255]]);
    let capacity = pixels.capacity();
    let bytes: Vec<u8> = cast_vec(pixels);
    assert_eq!(bytes, [0, 0, 0, 255, 255, 255, 255, 255]);
    assert_eq!(bytes.capacity(), 4 * capacity);

    let pairs: Vec<[u32; 2]> = vec![[1, 2], [3, 4]];
    let words: Vec<u32> = cast_vec(pairs);
    assert_eq!(words, [1, 2, 3, 4]);

    // Five bytes of capacity cannot hold 2-byte elements: the vector is shrunk to fit first.
    let mut odd_capacity: Vec<u8> = Vec::with_capacity(5);
    odd_capacity.extend([1, 2, 3, 4]);
    match try_cast_vec::<u8, [u8; 2]>(odd_capacity) {
        Ok(pairs) => assert_eq!(pairs, [[1, 2], [3, 4]]),
        Err((error, back)) => {
            assert_eq!((error, back.capacity() % 2), (CastError::TrailingBytes, 1))
        }
    }
}

#[test]
fn cast_vec_errors_return_the_vector() {
    let (error, back) = try_cast_vec::<u8, [u8; 2]>(vec![1, 2, 3]).unwrap_err();
    assert_eq!((error, back), (CastError::TrailingBytes, vec![1, 2, 3]));
    // `u8` and `u32` differ in alignment, so the allocation could not be freed as `u32`s.
    let (error, back) = try_cast_vec::<u8, u32>(vec![0; 8]).unwrap_err();
    assert_eq!((error, back.len()), (CastError::AlignmentMismatch, 8));
    let (error, _) = try_cast_vec::<(), u8>(vec![(); 2]).unwrap_err();
    assert_eq!(error, CastError::SizeMismatch);

    assert_eq!(try_cast_vec::<u8, u32>(Vec::new()).map(|v| v.len()), Ok(0));
    assert_eq!(try_cast_vec::<(), [u64; 0]>(vec![(); 3]).map(|v| v.len()), Ok(3));
}

#[test]
fn zero_sized_elements_cost_nothing_whatever_the_length() {
    let units: Vec<()> = zeroed_vec(usize::MAX);
    assert_eq!(units.len(), usize::MAX);
    let empties: Vec<[u64; 0]> = cast_vec(units);
    assert_eq!(empties.len(), usize::MAX);
    let boxed: Box<[[u8; 0]]> = try_cast_slice_box(empties.into_boxed_slice()).unwrap();
    assert_eq!(boxed.len(), usize::MAX);
}

#[test]
fn an_empty_vector_casts_and_gives_its_allocation_back() {
    let empty: Vec<u8> = Vec::with_capacity(13);
    let words = try_cast_vec::<u8, u32>(empty).unwrap();
    assert_eq!((words.len(), words.capacity()), (0, 0));
}

/// Every owned form on a thread with 64 KiB of stack, with values of megabytes: a debug build
/// that kept one of them on the stack, even in a branch not taken, overflows it and aborts.
#[test]
fn owned_forms_keep_large_values_off_the_stack() {
    const MIB: usize = 1 << 20;
    let work = || {
        let table: Box<[u8; MIB]> = zeroed_box();
        assert!(table.iter().all(|&b| b == 0));
        let big: Box<[u8; 3 * MIB]> = zeroed_box();
        let big: Box<[i8; 3 * MIB]> = cast_box(big);
        let (error, big) = try_cast_box::<[i8; 3 * MIB], [u16; 3 * MIB / 2]>(big).unwrap_err();
        assert_eq!(error, CastError::AlignmentMismatch);
        let _: Box<[u8; 3 * MIB]> = cast_box(big);

        let rows: Box<[[u8; MIB]]> = zeroed_slice_box(2);
        let rows: Box<[[i8; MIB]]> = cast_slice_box(rows);
        assert_eq!(rows.len(), 2);
        let rows: Vec<[u8; MIB]> = cast_vec(rows.into_vec());
        let halves: Vec<[u8; MIB / 2]> = cast_vec(rows);
        assert_eq!(halves.len(), 4);
        let _: Vec<[u8; MIB]> = zeroed_vec(2);

        let nothing: Box<[u8; 0]> = cast_box(Box::new([0u16; 0]));
        assert!(nothing.is_empty());
        let unit: Box<()> = zeroed_box();
        assert_eq!(*unit, ());
    };
    std::thread::Builder::new().stack_size(64 << 10).spawn(work).unwrap().join().unwrap();
}

#[test]
fn fallible_zeroed_allocations_report_sizes_past_isize_max() {
    use memcraft::{try_zeroed_box, try_zeroed_slice_box, try_zeroed_vec};
    assert_eq!(try_zeroed_box::<[u32; 8]>().map(|b| *b), Ok([0; 8]));
    assert_eq!(try_zeroed_box::<()>().map(|b| *b), Ok(()));
    let sizes: [(usize, Result<usize, CastError>); 4] = [
        (0, Ok(0)),
        (5, Ok(5)),
        (isize::MAX as usize / 8 + 1, Err(CastError::SizeOverflow)),
        (usize::MAX, Err(CastError::SizeOverflow)),
    ];
    for (len, expected) in sizes {
        assert_eq!(try_zeroed_slice_box::<u64>(len).map(|b| b.len()), expected, "{len}");
        assert_eq!(try_zeroed_vec::<u64>(len).map(|v| v.len()), expected, "{len}");
    }
    assert_eq!(try_zeroed_vec::<()>(usize::MAX).map(|v| v.len()), Ok(usize::MAX));
}

#[test]
fn zeroed_extend_appends_zeros_and_refuses_lengths_past_memory() {
    use memcraft::{try_zeroed_extend, zeroed_extend};
    let mut row = vec![1u32, 2];
    zeroed_extend(&mut row, 3);
    assert_eq!(row, [1, 2, 0, 0, 0]);
    try_zeroed_extend(&mut row, 0).unwrap();
    assert_eq!(row.len(), 5);
    // Spare capacity holding old values is zeroed, not reused as it is.
    let mut reused = vec![9u8; 8];
    reused.truncate(2);
    zeroed_extend(&mut reused, 4);
    assert_eq!(reused, [9, 9, 0, 0, 0, 0]);

    let mut links: Vec<Option<Box<u8>>> = vec![Some(Box::new(1))];
    zeroed_extend(&mut links, 2);
    assert_eq!(links, [Some(Box::new(1)), None, None]);

    let overflows: [(usize, usize); 3] =
        [(2, usize::MAX), (2, usize::MAX - 1), (0, isize::MAX as usize / 4 + 1)];
    for (len, additional) in overflows {
        let mut words = vec![7u32; len];
        assert_eq!(try_zeroed_extend(&mut words, additional), Err(CastError::SizeOverflow));
        assert_eq!(words, vec![7; len], "a refused extend changed the vector");
    }

    let mut units = vec![(); 1];
    try_zeroed_extend(&mut units, usize::MAX - 1).unwrap();
    assert_eq!(units.len(), usize::MAX);
    assert_eq!(try_zeroed_extend(&mut units, 1), Err(CastError::SizeOverflow));
}

#[test]
fn fill_zeroes_drops_what_it_overwrites() {
    use std::sync::atomic::{AtomicUsize, Ordering};
    static DROPS: AtomicUsize = AtomicUsize::new(0);
    struct Counted;
    impl Drop for Counted {
        fn drop(&mut self) {
            DROPS.fetch_add(1, Ordering::Relaxed);
        }
    }

    let mut samples = [1.5f32, -2.0, 8.0, 3.0];
    memcraft::fill_zeroes(&mut samples[1..3]);
    assert_eq!(samples, [1.5, 0.0, 0.0, 3.0]);
    memcraft::fill_zeroes::<u64>(&mut []);

    let mut owners: Vec<Option<Box<Counted>>> =
        vec![Some(Box::new(Counted)), None, Some(Box::new(Counted))];
    memcraft::fill_zeroes(&mut owners);
    assert!(owners.iter().all(Option::is_none));
    assert_eq!(DROPS.load(Ordering::Relaxed), 2);
}

#[test]
fn collect_vec_copies_any_address_into_aligned_elements() {
    use memcraft::{checked, try_collect_vec};
    let mut raw = [0u8; 17];
    for (i, byte) in raw.iter_mut().enumerate() {
        *byte = i as u8;
    }
    let buffer = support::Aligned::new(raw);
    let words = |bytes: &[u8]| -> Vec<u32> {
        bytes.chunks(4).map(|c| u32::from_ne_bytes(c.try_into().unwrap())).collect()
    };
    type Case<'a> = (&'a [u8], Result<Vec<u32>, CastError>);
    let cases: [Case<'_>; 6] = [
        (buffer.aligned(0), Ok(vec![])),
        (buffer.aligned(4), Ok(words(&raw[..4]))),
        (buffer.misaligned(16), Ok(words(&raw[1..17]))),
        (buffer.misaligned(3), Err(CastError::TrailingBytes)),
        (buffer.aligned(9), Err(CastError::TrailingBytes)),
        (buffer.misaligned(0), Ok(vec![])),
    ];
    for (input, expected) in cases {
        let collected = try_collect_vec::<u32>(input);
        if let Ok(collected) = &collected {
            assert_eq!(collected.as_ptr() as usize % 4, 0);
        }
        assert_eq!(collected, expected, "{} bytes", input.len());
        assert_eq!(checked::try_collect_vec::<u32>(input), expected, "{} bytes", input.len());
    }
    assert_eq!(try_collect_vec::<()>(&[]), Ok(vec![]));
    assert_eq!(try_collect_vec::<()>(&[1]), Err(CastError::SizeMismatch));

    let mut text = [0u8; 9];
    text[1..5].copy_from_slice(&0x41u32.to_ne_bytes());
    text[5..9].copy_from_slice(&0xD800u32.to_ne_bytes());
    assert_eq!(checked::try_collect_vec::<char>(&text[1..5]), Ok(vec!['A']));
    assert_eq!(checked::try_collect_vec::<char>(&text[1..9]), Err(CastError::InvalidBitPattern));
    assert_eq!(checked::try_collect_vec::<char>(&text[1..8]), Err(CastError::TrailingBytes));
    assert_eq!(checked::try_collect_vec::<bool>(&[1, 0, 7]), Err(CastError::InvalidBitPattern));
}

#[test]
fn checked_owned_casts_validate_then_keep_the_allocation() {
    use memcraft::checked;

    let words = vec![0x48u32, 0x69];
    let address = words.as_ptr() as usize;
    let text: Vec<char> = checked::try_cast_vec(words).unwrap();
    assert_eq!((text.as_slice(), text.as_ptr() as usize), (&['H', 'i'][..], address));

    let (error, back) = checked::try_cast_vec::<u32, char>(vec![0x48, 0xD800]).unwrap_err();
    assert_eq!((error, back), (CastError::InvalidBitPattern, vec![0x48, 0xD800]));
    // Length and alignment are tested before the values.
    let (error, back) = checked::try_cast_vec::<u8, char>(vec![0xFF; 4]).unwrap_err();
    assert_eq!((error, back.len()), (CastError::AlignmentMismatch, 4));
    let (error, _) = checked::try_cast_vec::<u16, char>(vec![0xFFFF; 3]).unwrap_err();
    assert_eq!(error, CastError::TrailingBytes);
    assert_eq!(checked::try_cast_vec::<u8, bool>(Vec::new()).map(|v| v.len()), Ok(0));

    let boxed: Box<[u8]> = vec![1, 0, 1].into();
    let address = boxed.as_ptr() as usize;
    let flags: Box<[bool]> = checked::try_cast_slice_box(boxed).unwrap();
    assert_eq!((&*flags, flags.as_ptr() as usize), (&[true, false, true][..], address));
    let (error, back) = checked::try_cast_slice_box::<u8, bool>(vec![1, 2].into()).unwrap_err();
    assert_eq!((error, &*back), (CastError::InvalidBitPattern, &[1u8, 2][..]));
    let (error, _) = checked::try_cast_slice_box::<u16, char>(vec![0xFFFF; 2].into()).unwrap_err();
    assert_eq!(error, CastError::AlignmentMismatch);

    let letter: Box<char> = checked::try_cast_box(Box::new(0x41u32)).unwrap();
    assert_eq!(*letter, 'A');
    let (error, back) = checked::try_cast_box::<u32, char>(Box::new(0xD800)).unwrap_err();
    assert_eq!((error, *back), (CastError::InvalidBitPattern, 0xD800));
    let (error, _) = checked::try_cast_box::<[u8; 4], char>(Box::new([0xFF; 4])).unwrap_err();
    assert_eq!(error, CastError::AlignmentMismatch);
    let (error, _) = checked::try_cast_box::<u16, char>(Box::new(0)).unwrap_err();
    assert_eq!(error, CastError::SizeMismatch);
}
