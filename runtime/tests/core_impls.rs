//! The impls for core types: what their zero value is, how they view as bytes, and which
//! bit patterns the checked and contiguous ones accept.

use core::cell::Cell;
use core::mem::{ManuallyDrop, MaybeUninit};
use core::num::{NonZeroI32, NonZeroU16, NonZeroU64, NonZeroU8, Wrapping};
use core::ptr::NonNull;
use core::sync::atomic::{AtomicBool, AtomicPtr, AtomicU32, Ordering};

use memcraft::derive::EnumTagIntegerBytes;
use memcraft::{bytes_of, cast_slice, Contiguous, NoUninit, Zeroable};

#[test]
fn zero_values() {
    assert_eq!(u128::zeroed(), 0);
    assert_eq!(f64::zeroed().to_bits(), 0);
    assert!(!bool::zeroed());
    assert_eq!(char::zeroed(), '\0');
    assert_eq!(<[i16; 3]>::zeroed(), [0; 3]);
    assert_eq!(<(u8, bool, char)>::zeroed(), (0, false, '\0'));
    assert_eq!(Wrapping::<u32>::zeroed(), Wrapping(0));
    assert_eq!(*ManuallyDrop::<u64>::zeroed(), 0);
    assert_eq!(Cell::<i32>::zeroed().get(), 0);
    assert!(!AtomicBool::zeroed().load(Ordering::Relaxed));
    assert_eq!(AtomicU32::zeroed().load(Ordering::Relaxed), 0);
    assert!(AtomicPtr::<u8>::zeroed().load(Ordering::Relaxed).is_null());
    // SAFETY: a zeroed `MaybeUninit<u32>` holds initialised zero bytes.
    assert_eq!(unsafe { MaybeUninit::<u32>::zeroed().assume_init() }, 0);

    assert_eq!(<Option<NonZeroU64>>::zeroed(), None);
    assert_eq!(<Option<&u8>>::zeroed(), None);
    assert!(<Option<&mut [u8; 4]>>::zeroed().is_none());
    assert_eq!(<Option<NonNull<u16>>>::zeroed(), None);
    assert!(<*const u8>::zeroed().is_null());
    assert!(<*mut String>::zeroed().is_null());
}

#[cfg(feature = "alloc")]
#[test]
fn zeroed_optional_box_is_none() {
    assert!(<Option<Box<[u8; 16]>>>::zeroed().is_none());
}

#[test]
fn optional_non_zero_integers_are_plain_data() {
    let raw = [0u8, 7, 0, 255];
    let options: &[Option<NonZeroU8>] = cast_slice(&raw);
    assert_eq!(options, [None, NonZeroU8::new(7), None, NonZeroU8::new(255)]);
    assert_eq!(cast_slice::<_, u8>(options), raw);
}

#[test]
fn no_uninit_types_view_as_their_bytes() {
    fn bytes<T: NoUninit>(value: T) -> Vec<u8> {
        bytes_of(&value).to_vec()
    }
    assert_eq!(bytes(true), [1]);
    assert_eq!(bytes(false), [0]);
    assert_eq!(bytes('A'), 0x41u32.to_ne_bytes());
    assert_eq!(bytes(NonZeroU16::new(0x0102).unwrap()), 0x0102u16.to_ne_bytes());
    assert_eq!(bytes(NonZeroI32::new(-1).unwrap()), [0xFF; 4]);
}

#[test]
fn contiguous_impls_accept_exactly_their_range() {
    let bools: Vec<Option<bool>> = (0..=2).map(bool::from_integer).collect();
    assert_eq!(bools, [Some(false), Some(true), None]);
    assert_eq!((true.into_integer(), false.into_integer()), (1, 0));

    assert_eq!(<NonZeroU8 as Contiguous>::MIN_VALUE, 1);
    assert_eq!(<NonZeroU8 as Contiguous>::MAX_VALUE, 255);
    assert_eq!(NonZeroU8::from_integer(0), None);
    assert_eq!(NonZeroU8::from_integer(255).map(Contiguous::into_integer), Some(255));

    assert_eq!((<i8 as Contiguous>::MIN_VALUE, <i8 as Contiguous>::MAX_VALUE), (-128, 127));
    assert_eq!(u64::from_integer(u64::MAX), Some(u64::MAX));
}

#[test]
fn enum_tag_integers_have_the_array_size() {
    fn size_of_integer<A: EnumTagIntegerBytes>() -> usize {
        core::mem::size_of::<A::Integer>()
    }
    assert_eq!(size_of_integer::<[u8; 1]>(), 1);
    assert_eq!(size_of_integer::<[u8; 2]>(), 2);
    assert_eq!(size_of_integer::<[u8; 4]>(), 4);
    assert_eq!(size_of_integer::<[u8; 8]>(), 8);
    assert_eq!(size_of_integer::<[u8; 16]>(), 16);
    // The tag integers are unsigned: generated code compares them with unsigned literals.
    let max: <[u8; 2] as EnumTagIntegerBytes>::Integer = u16::MAX;
    assert_eq!(max, 0xFFFF);
}
