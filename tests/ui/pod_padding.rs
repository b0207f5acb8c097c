use memcraft::{Pod, Zeroable};

#[derive(Clone, Copy, Zeroable, Pod)] //~ ERROR derive(Pod) was applied to a type with padding
#[repr(C)]
pub struct Padded {
    a: u8,
    b: u32,
}

// Packed to 1, the same fields have no padding.
#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C, packed)]
pub struct Packed {
    a: u8,
    b: u32,
}

// Past sixteen fields the sizes are summed in chunks; the padding before the `u32` is still
// found.
#[derive(Clone, Copy, Zeroable, Pod)] //~ ERROR derive(Pod) was applied to a type with padding
#[repr(C)]
pub struct ManyPadded(u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u32);
