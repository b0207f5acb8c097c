// A fieldless enum aligned beyond its tag has padding bytes after the tag.
use memcraft::NoUninit;

#[derive(Clone, Copy, NoUninit)] //~ ERROR@23 derive(NoUninit) was applied to a type with padding
#[repr(u8, align(4))]
pub enum IntAligned {
    A,
    B,
}

#[derive(Clone, Copy, NoUninit)] //~ ERROR@23 derive(NoUninit) was applied to a type with padding
#[repr(C, align(8))]
pub enum CAligned {
    A,
}

#[derive(Clone, Copy, NoUninit)] //~ ERROR@23 derive(NoUninit) was applied to a type with padding
#[repr(u16)]
#[repr(align(4))]
pub enum SplitAligned {
    A,
}

// The same with data: every variant names itself.
#[derive(Clone, Copy, NoUninit)] //~ ERROR@23 derive(NoUninit) was applied to a type with padding: in variant `A`
#[repr(u8, align(4))]
pub enum DataAligned {
    A(u8),
}

// An alignment the tag already has adds nothing.
#[derive(Clone, Copy, NoUninit)]
#[repr(u32, align(4))]
pub enum Fits {
    A,
}
