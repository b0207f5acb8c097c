use memcraft::NoUninit;

#[derive(Clone, Copy, NoUninit)] //~ ERROR@23 NoUninit can only be derived on enums and structs
#[repr(C)]
pub union U {
    a: u8,
}

#[derive(Clone, Copy, NoUninit)] //~ ERROR@23 NoUninit requires the struct to be #[repr(C)] or #[repr(transparent)]
pub struct S {
    a: u8,
}

#[derive(Clone, Copy, NoUninit)] //~ ERROR@23 NoUninit requires an explicit repr annotation because `repr(Rust)` doesn't have a specified type layout
pub enum Rust {
    A(u8),
}

#[derive(Clone, Copy, NoUninit)] //~ ERROR@23 NoUninit requires the enum to be #[repr(C)] or #[repr(Int)]
pub enum Fieldless {
    A,
    B,
}

#[derive(Clone, Copy, NoUninit)] //~ ERROR@23 NoUninit requires an enum with fields to be #[repr(C)], #[repr(Int)] or #[repr(C, Int)], not #[repr(transparent)]
#[repr(transparent)]
pub enum Transparent {
    A(u32),
}

#[derive(Clone, Copy, NoUninit)]
#[repr(u8)]
pub enum Generic<T> {
    //~^ ERROR@18 NoUninit cannot be derived for non-transparent/non-packed types containing generic parameters
    A(T),
}
