// Padding is found by the compiler, in the assertions the derives generate.
use memcraft::{NoUninit, Pod, Zeroable};

#[derive(Clone, Copy, Zeroable, Pod)] //~ ERROR derive(Pod) was applied to a type with padding
#[repr(C, packed(2))]
pub struct PackedTwo {
    a: u8,
    b: u32,
}

#[derive(Clone, Copy, Zeroable, Pod)] //~ ERROR derive(Pod) was applied to a type with padding
#[repr(C, align(16))]
pub struct Aligned {
    a: u64,
}

#[derive(Clone, Copy, NoUninit)] //~ ERROR derive(NoUninit) was applied to a type with padding
#[repr(C)]
pub struct Padded {
    a: u8,
    b: u16,
}

// A variant shorter than the enum leaves its tail uninitialised.
#[derive(Clone, Copy, NoUninit)] //~ ERROR derive(NoUninit) was applied to a type with padding
#[repr(u8)]
pub enum Short {
    Long(u8),
    Tag,
}

// Padding between the tag and the field.
#[derive(Clone, Copy, NoUninit)] //~ ERROR derive(NoUninit) was applied to a type with padding
#[repr(u8)]
pub enum Gap {
    Wide(u16),
}

// The same fields without padding compile.
#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C, packed(2))]
pub struct PackedEven {
    a: u16,
    b: u32,
}

#[derive(Clone, Copy, NoUninit)]
#[repr(u8)]
pub enum Even {
    A(u8),
    B(i8),
}
