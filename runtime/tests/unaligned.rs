//! `Unaligned<T>`: values at any address, its traits following `T`'s, and the checked casts
//! into it.

use std::cell::Cell;
use std::collections::hash_map::DefaultHasher;
use std::hash::{Hash, Hasher};
use std::mem::{align_of, size_of, MaybeUninit};
use std::num::{NonZeroI64, NonZeroU16, NonZeroU32};

use memcraft::{checked, CastError, NoUninit, Pod, Unaligned, Zeroable};

#[test]
fn layout_is_the_value_s_size_at_alignment_one() {
    fn layout<T>() -> (usize, usize) {
        (size_of::<Unaligned<T>>(), align_of::<Unaligned<T>>())
    }
    assert_eq!(layout::<u16>(), (2, 1));
    assert_eq!(layout::<u64>(), (8, 1));
    assert_eq!(layout::<u128>(), (16, 1));
    assert_eq!(layout::<[u32; 3]>(), (12, 1));
    assert_eq!(layout::<char>(), (4, 1));
    assert_eq!(layout::<()>(), (0, 1));
}

#[test]
fn values_are_read_at_every_offset() {
    let bytes: Vec<u8> = (1..=24).collect();
    for offset in 0..16 {
        let window = &bytes[offset..offset + 8];
        let stored: &Unaligned<u64> = memcraft::from_bytes(window);
        assert_eq!(stored.get(), u64::from_ne_bytes(window.try_into().unwrap()), "{offset}");
    }
    let all: &[Unaligned<u32>] = memcraft::cast_slice(&bytes[1..21]);
    let expected: Vec<u32> =
        bytes[1..21].chunks(4).map(|c| u32::from_ne_bytes(c.try_into().unwrap())).collect();
    assert_eq!(all.iter().map(Unaligned::get).collect::<Vec<_>>(), expected);

    let mut buffer = [0u8; 9];
    memcraft::from_bytes_mut::<Unaligned<u64>>(&mut buffer[1..]).set(u64::MAX);
    assert_eq!(buffer, [0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF]);
}

/// Counts its drops, so that moves in and out of the packed field are seen to drop each value
/// exactly once.
struct Counted<'a>(&'a Cell<u32>, String);

impl Drop for Counted<'_> {
    fn drop(&mut self) {
        self.0.set(self.0.get() + 1);
    }
}

#[test]
fn set_replace_and_into_inner_drop_each_value_once() {
    let drops = Cell::new(0);
    let mut stored = Unaligned::new(Counted(&drops, "first".into()));
    stored.set(Counted(&drops, "second".into()));
    assert_eq!(drops.get(), 1);
    let old = stored.replace(Counted(&drops, "third".into()));
    assert_eq!((old.1.as_str(), drops.get()), ("second", 1));
    drop(old);
    let inner = stored.into_inner();
    assert_eq!((inner.1.as_str(), drops.get()), ("third", 2));
    drop(inner);
    assert_eq!(drops.get(), 3);
    drop(Unaligned::new(Counted(&drops, "dropped in place".into())));
    assert_eq!(drops.get(), 4);
}

#[test]
fn comparisons_hash_and_debug_are_those_of_the_value() {
    fn hash_of<T: Hash>(value: &T) -> u64 {
        let mut hasher = DefaultHasher::new();
        value.hash(&mut hasher);
        hasher.finish()
    }
    let mut values = [3i32, -7, 0, 12].map(Unaligned::new);
    values.sort();
    assert_eq!(values.map(|v| v.get()), [-7, 0, 3, 12]);
    assert_eq!(hash_of(&Unaligned::new(-7i32)), hash_of(&-7i32));
    assert_eq!(format!("{:?}", Unaligned::new([1u8, 2])), "[1, 2]");
    assert_eq!(Unaligned::<u64>::default().get(), 0);
    assert_eq!(Unaligned::from(5u16), Unaligned::new(5));

    let nan = Unaligned::new(f32::NAN);
    assert!(nan != nan && nan.partial_cmp(&nan).is_none());
    assert_eq!(Unaligned::new(0.0f32), Unaligned::new(-0.0));
}

/// Packed fields make a derived type without padding where plain ones would leave some.
#[derive(Clone, Copy, Debug, PartialEq, Pod, Zeroable)]
#[repr(C)]
struct Record {
    tag: u8,
    value: Unaligned<u64>,
    check: Unaligned<u16>,
}

/// `bool` and `char` fields in a `NoUninit` derive, through their `Unaligned` impls.
#[derive(Clone, Copy, NoUninit)]
#[repr(C)]
struct Flags {
    on: Unaligned<bool>,
    letter: Unaligned<char>,
}

#[test]
fn derived_types_take_unaligned_fields() {
    assert_eq!((size_of::<Record>(), align_of::<Record>()), (11, 1));
    let record = Record { tag: 1, value: Unaligned::new(u64::MAX - 1), check: Unaligned::new(9) };
    let bytes = memcraft::bytes_of(&record);
    assert_eq!(bytes[1..9], (u64::MAX - 1).to_ne_bytes());
    assert_eq!(memcraft::read_from_bytes::<Record>(bytes), record);
    assert_eq!(Record::zeroed().value.get(), 0);

    let flags = Flags { on: Unaligned::new(true), letter: Unaligned::new('é') };
    let bytes = memcraft::bytes_of(&flags);
    assert_eq!(bytes[0], 1);
    assert_eq!(bytes[1..], u32::from('é').to_ne_bytes());
}

#[test]
fn checked_casts_validate_through_an_unaligned_read() {
    let mut bytes = vec![0xEE];
    bytes.extend_from_slice(&u32::from('é').to_ne_bytes());
    bytes.extend_from_slice(&0xD800u32.to_ne_bytes());
    bytes.extend_from_slice(&[1, 2]);
    // The `char`s start at offset 1: views of `u32` or `char` there would be misaligned.
    let letter = checked::try_from_bytes::<Unaligned<char>>(&bytes[1..5]);
    assert_eq!(letter.map(Unaligned::get), Ok('é'));
    let surrogate = checked::try_from_bytes::<Unaligned<char>>(&bytes[5..9]);
    assert_eq!(surrogate.map(Unaligned::get), Err(CastError::InvalidBitPattern));
    assert_eq!(
        checked::try_cast_slice::<u8, Unaligned<char>>(&bytes[1..9]).err(),
        Some(CastError::InvalidBitPattern)
    );

    let flags = &bytes[9..];
    assert_eq!(checked::try_from_bytes::<Unaligned<bool>>(&flags[..1]).map(|b| b.get()), Ok(true));
    assert_eq!(
        checked::try_from_bytes::<Unaligned<bool>>(&flags[1..]).err(),
        Some(CastError::InvalidBitPattern)
    );

    let zero = [0u8; 9];
    let non_zero = [[0u8; 4], 7u32.to_ne_bytes()].concat();
    assert_eq!(
        checked::try_from_bytes::<Unaligned<NonZeroU32>>(&non_zero[4..]).map(|n| n.get()),
        Ok(NonZeroU32::new(7).unwrap())
    );
    assert_eq!(
        checked::try_from_bytes::<Unaligned<NonZeroI64>>(&zero[1..]).err(),
        Some(CastError::InvalidBitPattern)
    );
    assert_eq!(
        checked::try_cast::<u16, Unaligned<NonZeroU16>>(0).err(),
        Some(CastError::InvalidBitPattern)
    );
    // A `Pod` `T` accepts everything, through the same functions.
    assert_eq!(checked::try_from_bytes::<Unaligned<u32>>(&zero[1..5]).map(|u| u.get()), Ok(0));
}

#[test]
fn maybe_uninit_can_be_made_from_any_bytes_at_any_address() {
    let bytes = [0u8, 1, 2, 3, 4];
    let stored: &Unaligned<MaybeUninit<u32>> = memcraft::from_bytes(&bytes[1..]);
    // SAFETY: the four bytes it was made from are initialised.
    assert_eq!(unsafe { stored.get().assume_init() }, u32::from_ne_bytes([1, 2, 3, 4]));
}
