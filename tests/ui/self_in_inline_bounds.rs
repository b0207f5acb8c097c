// `Self` in a type parameter's inline bounds means the item in the checks outside the impl, as
// it does in a where clause.
use memcraft::{AnyBitPattern, NoUninit, Pod, Zeroable};

pub trait Upgrade<T> {}
impl<T, U> Upgrade<U> for T {}

#[derive(Clone, Copy, AnyBitPattern)]
#[repr(C)]
pub struct Versioned<T: Upgrade<Self> + Copy + 'static> {
    value: T,
    list: [u8; 2],
}

#[derive(Clone, Copy, Zeroable)]
#[repr(C)]
pub struct Zeroed<T: Upgrade<Self>> {
    value: T,
    list: core::marker::PhantomData<T>,
}

#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C, packed)]
pub struct PackedVersioned<T: Pod + Upgrade<Self>> {
    tag: u8,
    value: [T; 1],
}

#[derive(Clone, Copy, NoUninit)]
#[repr(C, packed)]
pub struct Plain<T: NoUninit + Upgrade<Self>> {
    value: T,
    other: Option<core::num::NonZeroU8>,
}
