// Padding is found however a field's type is written: the checks read each type as the item
// does, whatever an impl inside an array length makes of `Self`, or a type of the user's named
// like one the derive generates; a macro handed `Self` is refused.
use memcraft::{NoUninit, Pod, Zeroable};

// Given the token `Self` this macro's type is one byte, given anything else four: checked as
// the item's name, the field would be four bytes.
macro_rules! one_byte_for_self {
    (Self) => { u8 };
    ($other:ident) => { [u8; 4] };
}

#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C)]
pub struct SelfInMacro {
    a: one_byte_for_self!(Self), //~ ERROR@27 `Self` cannot be passed to a macro in the field types of a derived item: write the type instead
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

// A four-byte tag aligned to eight: the checks take the tag's size from the item's own values,
// not from its expressions, in which `Self` would name another enum (and `K` be the trait's).
trait Big {
    const K: isize;
}
impl<T> Big for T {
    const K: isize = 1 << 40;
}

#[derive(Clone, Copy, NoUninit)] //~ ERROR@23 derive(NoUninit) was applied to a type with padding
#[repr(C, align(8))]
pub enum Aligned {
    X = Self::K,
    Y,
}
impl Aligned {
    const K: isize = 0;
}

fn main() {}
