// A fieldless enum aligned beyond its tag is larger than its tag: the bits that CheckedBitPattern
// reads and the integer that Contiguous converts would not cover the whole value.
use memcraft::{CheckedBitPattern, Contiguous};

#[derive(Clone, Copy, CheckedBitPattern)] //~ ERROR@23 derive(CheckedBitPattern) was applied to a type with padding
#[repr(u8, align(4))]
pub enum IntAligned {
    A,
    B,
}

#[derive(Clone, Copy, CheckedBitPattern)] //~ ERROR@23 derive(CheckedBitPattern) was applied to a type with padding
#[repr(C, align(8))]
pub enum CAligned {
    A = -1,
}

#[derive(Clone, Copy, CheckedBitPattern)] //~ ERROR@23 derive(CheckedBitPattern) was applied to a type with padding
#[repr(u16)]
#[repr(align(4))]
pub enum SplitAligned {
    A,
}

#[derive(Clone, Copy, Contiguous)] //~ ERROR@23 derive(Contiguous) was applied to a type with padding
#[repr(u8, align(2))]
pub enum ContiguousAligned {
    A,
    B,
}

// An alignment the tag already has adds nothing.
#[derive(Clone, Copy, CheckedBitPattern, Contiguous)]
#[repr(u32, align(4))]
pub enum Fits {
    A,
    B,
}
