use memcraft::{Pod, Zeroable};

#[derive(Clone, Copy, Zeroable, Pod)]
//~^ ERROR@33 Pod requires the type to be #[repr(C)] or #[repr(transparent)]
pub struct NoRepr {
    a: u32,
}

#[derive(Clone, Copy, Pod)] //~ ERROR@23 Deriving Pod is not supported for enums
#[repr(C)]
pub enum Enum {
    A,
}

#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C)]
pub struct Generic<T> {
    a: T,
    b: u16, //~ ERROR@8 Pod cannot be derived for non-transparent/non-packed types containing generic parameters
}
