//! Zeroed allocations and casts of boxes and vectors (feature `alloc`).
#![cfg(feature = "alloc")]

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
