// What an unmet bound on each trait says: the trait's own message at the type that lacks it,
// and, through a generic wrapper, at the type inside that lacks it.
use core::num::NonZeroU8;

use memcraft::endian::{BigEndian, F32, U32};
use memcraft::{
    AnyBitPattern, CheckedBitPattern, Contiguous, NoUninit, Pod, TransparentWrapper, Unaligned,
    Zeroable,
};

pub fn zeroable<T: Zeroable>() {}
pub fn pod<T: Pod>() {}
pub fn any_bit_pattern<T: AnyBitPattern>() {}
pub fn no_uninit<T: NoUninit>() {}
pub fn checked_bit_pattern<T: CheckedBitPattern>() {}
pub fn contiguous<T: Contiguous>() {}
pub fn transparent_wrapper<W: TransparentWrapper<T>, T>() {}

#[derive(Clone, Copy)]
#[repr(C)]
pub struct Padded {
    a: u8,
    b: u16,
}

pub fn unmet() {
    zeroable::<&u8>(); //~ ERROR@16 `&u8` is not `Zeroable`
    pod::<bool>(); //~ ERROR@11 `bool` is not `Pod`
    any_bit_pattern::<char>(); //~ ERROR@23 `char` is not `AnyBitPattern`
    no_uninit::<Padded>(); //~ ERROR@17 `Padded` is not `NoUninit`
    checked_bit_pattern::<*const u8>(); //~ ERROR@27 `*const u8` is not `CheckedBitPattern`
    contiguous::<char>(); //~ ERROR@18 `char` is not `Contiguous`
    transparent_wrapper::<Padded, u32>(); //~ ERROR@27 `Padded` is not a `TransparentWrapper` of `u32`
}

// `Unaligned<T>` and the endian types have a trait exactly when what they hold does.
pub fn wrapped() {
    pod::<Unaligned<bool>>(); //~ ERROR@11 `bool` is not `Pod`
    zeroable::<Unaligned<NonZeroU8>>(); //~ ERROR@16 `NonZero<u8>` is not `Zeroable`
    no_uninit::<Unaligned<Padded>>(); //~ ERROR@17 `Padded` is not `Pod`
    any_bit_pattern::<Unaligned<char>>(); //~ ERROR@23 `char` is not `Pod`
    checked_bit_pattern::<Unaligned<&u8>>(); //~ ERROR@27 `&u8` is not `Pod`
    // What the core types without `Pod` do give it.
    no_uninit::<Unaligned<bool>>();
    checked_bit_pattern::<Unaligned<char>>();
    any_bit_pattern::<Unaligned<core::mem::MaybeUninit<u64>>>();
}

// Integers in a byte order have a total order and a hash; floats, which compare by value, do
// not.
pub fn total<T: Eq + Ord + core::hash::Hash>() {}

pub fn orders() {
    total::<U32<BigEndian>>();
    let _ = F32::<BigEndian>::new(1.0) < F32::new(2.0);
    total::<F32<BigEndian>>(); //~ ERROR@13 `F32<BigEndian>: Ord` is not satisfied
    //~| ERROR@13 `F32<BigEndian>: Hash` is not satisfied
}
