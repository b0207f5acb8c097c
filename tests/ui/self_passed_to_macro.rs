// A field type that hands `Self` to a macro is refused with one error at that `Self`: the checks,
// which are outside the impl, could neither name the item there (the macro may match the token
// itself) nor keep it (in a generated struct it would mean that struct).
use core::marker::PhantomData;
use memcraft::{CheckedBitPattern, Pod, Zeroable};

macro_rules! phantom {
    ($t:ty) => { PhantomData<$t> };
}

#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C)]
pub struct Marked {
    a: u32,
    p: phantom!(Self), //~ ERROR@17 `Self` cannot be passed to a macro in the field types of a derived item: write the type instead
}

#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(C)]
pub struct Checked {
    a: u32,
    p: phantom!(Self), //~ ERROR@17 `Self` cannot be passed to a macro in the field types of a derived item: write the type instead
}

// Without a macro, and in a const argument's block, `Self` is the item.
#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C)]
pub struct Plain {
    a: u32,
    p: PhantomData<Self>,
    b: [u8; { Self::LEN }],
}

impl Plain {
    const LEN: usize = 4;
}

fn main() {}
