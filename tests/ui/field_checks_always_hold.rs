// A field type without the trait is one error at that field, whatever hides it: higher-ranked
// types, qualified paths, aliases and macros. Without generics the impls hold unconditionally,
// so nothing else fails beside it.
use core::mem::MaybeUninit;
use core::num::NonZeroU32;
use memcraft::{AnyBitPattern, CheckedBitPattern, NoUninit, Pod, Zeroable};

#[derive(Clone, Copy, NoUninit)]
#[repr(usize)]
pub enum Event {
    Key((u8, fn(&u8))), //~ ERROR@9 is not `NoUninit`
    Tick(usize, usize),
}

pub trait Tr {
    type Slot;
}
impl Tr for u32 {
    type Slot = MaybeUninit<u32>;
}

#[derive(Clone, Copy, NoUninit)]
#[repr(u32)]
pub enum Slots {
    A(<u32 as Tr>::Slot), //~ ERROR@7 is not `NoUninit`
}

pub type Callback = fn(&u8);

#[derive(Clone, Copy, Zeroable)]
#[repr(C)]
pub struct Handler {
    callback: Callback, //~ ERROR@15 is not `Zeroable`
}

// rustc reports a type from a macro where the macro writes it.
macro_rules! callback {
    () => {
        fn(&u8) //~ ERROR@9 is not `AnyBitPattern`
    };
}

#[derive(Clone, Copy, AnyBitPattern)]
#[repr(C)]
pub struct Hook {
    callback: callback!(),
}

// One error per derive that needs the trait, both at the field; none at the derive or the name.
#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(C)]
pub struct Counted {
    a: u32,
    count: NonZeroU32, //~ ERROR@12 is not `Pod`
    //~^ ERROR@12 is not `Zeroable`
}

#[derive(Clone, Copy)]
pub struct Kind(u8);

// CheckedBitPattern names itself once, at the field, for a struct and for a variant's field.
#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(C)]
pub struct Record {
    kind: Kind, //~ ERROR@11 `Kind` is not `CheckedBitPattern`
}

#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(u8)]
pub enum Message {
    Move { dx: i8, level: Kind }, //~ ERROR@27 `Kind` is not `CheckedBitPattern`
    Stop,
}

#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(C)]
pub enum Tagged {
    Move { dx: i8, level: Kind }, //~ ERROR@27 `Kind` is not `CheckedBitPattern`
}
