// A field type that lacks the trait is reported at that field's type.
use core::mem::MaybeUninit;
use core::num::NonZeroU8;
use memcraft::{AnyBitPattern, NoUninit, Pod, Zeroable};

#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C)]
pub struct NotPod {
    a: u8,
    b: bool, //~ ERROR@8 `bool` is not `Pod`
}

#[derive(Clone, Copy, AnyBitPattern)]
#[repr(C)]
pub struct NotAny {
    flag: bool, //~ ERROR@11 is not `AnyBitPattern`
}

// A bound with a higher-ranked lifetime (the `&` of `fn(&u8)`) that an impl would only take as
// its condition: the AnyBitPattern impl would never hold, but the Zeroable one beside it would,
// and `zeroed()` would make a null function pointer.
#[derive(Clone, Copy, AnyBitPattern)]
#[repr(C)]
pub struct NotAnyFn {
    f: fn(&u8) -> u8, //~ ERROR@8 is not `AnyBitPattern`
}

#[derive(Zeroable)]
pub struct NotZero {
    count: NonZeroU8, //~ ERROR@12 is not `Zeroable`
}

#[derive(Clone, Copy, NoUninit)]
#[repr(C)]
pub struct NotInit {
    byte: MaybeUninit<u8>, //~ ERROR@11 is not `NoUninit`
}

#[derive(Clone, Copy, NoUninit)]
#[repr(C)]
pub struct NotInitC {
    a: u8,
    byte: MaybeUninit<u8>, //~ ERROR@11 is not `NoUninit`
}

// Past sixteen fields the types are checked in chunks, the last one too.
#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C)]
pub struct Wide(
    u8,
    u8,
    u8,
    u8,
    u8,
    u8,
    u8,
    u8,
    u8,
    u8,
    u8,
    u8,
    u8,
    u8,
    u8,
    u8,
    bool, //~ ERROR@5 `bool` is not `Pod`
);

// Only the zero variant's fields need to be zeroable.
#[derive(Zeroable)]
#[repr(u8)]
pub enum ZeroVariant {
    Empty(u8),
    Full(NonZeroU8),
}

#[derive(Zeroable)]
#[repr(u8)]
pub enum WrongVariant {
    Full(NonZeroU8), //~ ERROR@10 is not `Zeroable`
    Empty(u8),
}

// A field type written by a macro is still reported where it is written.
macro_rules! with_field {
    ($(#[$m:meta])* struct $name:ident($t:ty);) => {
        $(#[$m])* pub struct $name(pub $t);
    };
}

with_field! {
    #[derive(Clone, Copy, NoUninit)]
    #[repr(transparent)]
    struct FromMacro(*const u8); //~ ERROR@22 is not `NoUninit`
}

with_field! {
    #[derive(Clone, Copy, Zeroable, Pod)]
    #[repr(C)]
    struct FromMacroC(bool); //~ ERROR@23 `bool` is not `Pod`
}
