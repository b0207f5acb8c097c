// Padding is found however a field's type is written: the checks read each type as the item
// does, whatever a macro makes of `Self`, an impl inside an array length, or a type of the
// user's named like one the derive generates.
use memcraft::{NoUninit, Pod, Zeroable};

// Given the token `Self` this macro's type is one byte, given anything else four.
macro_rules! one_byte_for_self {
    (Self) => { u8 };
    ($other:ident) => { [u8; 4] };
}

#[derive(Clone, Copy, Zeroable, Pod)] //~ ERROR@33 derive(Pod) was applied to a type with padding
#[repr(C)]
pub struct SelfInMacro {
    a: one_byte_for_self!(Self),
    b: u32,
}

// The `Self` of the inner impl is `X`: `a` is one byte.
#[derive(Clone, Copy, Zeroable, Pod)] //~ ERROR@33 derive(Pod) was applied to a type with padding
#[repr(C)]
pub struct SelfOfAnInnerImpl {
    a: [u8; {
        struct X(u16);
        impl X {
            const N: usize = core::mem::size_of::<Self>() / 2;
        }
        X::N
    }],
    b: u32,
}

// Types named as the discriminant enums of the enums below would be.
#[derive(Clone, Copy, NoUninit)]
#[repr(transparent)]
pub struct IntTagDiscriminant(u16);

#[derive(Clone, Copy, NoUninit)]
#[repr(transparent)]
pub struct CTagDiscriminant(u16);

// A four-byte tag, the two-byte field, two bytes of padding.
#[derive(Clone, Copy, NoUninit)] //~ ERROR@23 derive(NoUninit) was applied to a type with padding: in variant `A`
#[repr(u32)]
pub enum IntTag {
    A(IntTagDiscriminant),
}

#[derive(Clone, Copy, NoUninit)] //~ ERROR@23 derive(NoUninit) was applied to a type with padding: in variant `A`
#[repr(C)]
pub enum CTag {
    A(CTagDiscriminant),
}

fn main() {}
