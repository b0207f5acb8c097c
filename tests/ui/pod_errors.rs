use memcraft::{Pod, Zeroable};

#[derive(Clone, Copy, Zeroable, Pod)] //~ ERROR@33 Deriving Pod is not supported for unions
#[repr(C)]
pub union U {
    a: u32,
    b: f32,
}

#[derive(Clone, Copy, Pod)]
#[repr(C)]
pub struct Borrowed<'a> {
    //~^ ERROR@21 Pod cannot be derived for non-transparent/non-packed types containing generic parameters
    a: &'a u8,
}

// Packing 2 can still leave padding, so generics stay refused.
#[derive(Clone, Copy, Pod)]
#[repr(C, packed(2))]
pub struct Two<T: Copy> {
    //~^ ERROR@16 Pod cannot be derived for non-transparent/non-packed types containing generic parameters
    a: T,
}

#[derive(Clone, Copy, Pod)]
#[repr(Rust)] //~ ERROR@12 unexpected end of input, unrecognized representation hint
pub struct RustRepr {
    a: u32,
}

#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(transparent)]
pub struct Meters<T>(T);

pub fn needs_pod<T: Pod>() {}

pub fn bounded() {
    needs_pod::<Meters<bool>>(); //~ ERROR `bool` is not `Pod`
}
