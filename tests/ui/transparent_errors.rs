// What the TransparentWrapper derive itself refuses, each at the derive.
use memcraft::TransparentWrapper;

#[derive(TransparentWrapper)] //~ ERROR@10 deriving this trait is only supported for structs
#[repr(transparent)]
pub enum NotAStruct {
    A(u8),
}

#[derive(TransparentWrapper)] //~ ERROR@10 you need to specify the transparent field using #[transparent(T)]
#[repr(transparent)]
pub struct Ambiguous {
    a: u16,
    b: (),
}

#[derive(TransparentWrapper)] //~ ERROR@10 TransparentWrapper requires the struct to be #[repr(transparent)]
#[repr(C)]
pub struct NotTransparent(u32);

// Types are matched by their tokens, not by what they mean.
#[derive(TransparentWrapper)] //~ ERROR@10 TransparentWrapper must have one field of the wrapped type
#[repr(transparent)]
#[transparent(u16)]
pub struct Spelled(::core::primitive::u16, ());

#[derive(TransparentWrapper)] //~ ERROR@10 The type given in `#[transparent(Type)]` must match tokenwise
#[repr(transparent)]
#[transparent(u16)]
pub struct Twice { //~ ERROR@1 transparent struct needs at most one field with non-trivial size or alignment
    a: u16,
    b: u16,
}
