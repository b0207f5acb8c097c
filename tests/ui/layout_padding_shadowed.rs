// A local `assert!` that expands to nothing does not switch the padding check off: the message
// and its column are those of the unshadowed case.
macro_rules! assert {
    ($($t:tt)*) => {};
}

use memcraft::{NoUninit, Pod, Zeroable};

#[derive(Clone, Copy, Zeroable, Pod)] //~ ERROR@33 derive(Pod) was applied to a type with padding
#[repr(C)]
pub struct Padded {
    a: u8,
    b: u32,
}

#[derive(Clone, Copy, NoUninit)] //~ ERROR@23 derive(NoUninit) was applied to a type with padding: in variant `Short`
#[repr(u8)]
pub enum Uneven {
    Long(u8),
    Short,
}
