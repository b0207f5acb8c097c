// A padding error names where the first gap is: after which field (by the name the user reads,
// without `r#`), at the end, or in which variant after which field (or after the tag). Only the
// first padded variant is reported.
use memcraft::{NoUninit, Pod, Zeroable};

#[derive(Clone, Copy, Zeroable, Pod)]
//~^ ERROR derive(Pod) was applied to a type with padding: after field `tag`
#[repr(C)]
pub struct Header {
    tag: u8,
    len: u32,
    r#type: u8,
}

#[derive(Clone, Copy, Zeroable, Pod)]
//~^ ERROR derive(Pod) was applied to a type with padding: at the end, after field `type`
#[repr(C)]
pub struct Trailing {
    len: u32,
    r#type: u8,
}

#[derive(Clone, Copy, Zeroable, Pod)]
//~^ ERROR derive(Pod) was applied to a type with padding: after field `1`
#[repr(C)]
pub struct Tuple(u16, u8, u16, u8);

// Packed to 2, the gap is where the packing puts it, not where the field's own alignment would.
#[derive(Clone, Copy, Zeroable, Pod)]
//~^ ERROR derive(Pod) was applied to a type with padding: at the end, after field `c`
#[repr(C, packed(2))]
pub struct PackedTwo {
    a: u16,
    b: u32,
    c: u8,
}

#[derive(Clone, Copy, NoUninit)]
//~^ ERROR derive(NoUninit) was applied to a type with padding: in variant `Move`, after field `dx`
#[repr(u8)]
pub enum Command {
    Move { dx: u8, dy: u32 },
    Stop,
}

// In a C enum the fields follow the tag at the enum's alignment.
#[derive(Clone, Copy, NoUninit)]
//~^ ERROR derive(NoUninit) was applied to a type with padding: in variant `Long`, after the tag
#[repr(C)]
pub enum Wide {
    Long(u64),
    Bytes([u8; 8]),
}

// Past sixteen fields too.
#[derive(Clone, Copy, Zeroable, Pod)]
//~^ ERROR derive(Pod) was applied to a type with padding: after field `16`
#[repr(C)]
pub struct Many(u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u32);

// A name too long for the message is cut before a character, never inside one.
#[derive(Clone, Copy, Zeroable, Pod)]
//~^ ERROR derive(Pod) was applied to a type with padding: after field `éééé
#[repr(C)]
pub struct LongName {
    éééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééé: u8,
    b: u32,
}
