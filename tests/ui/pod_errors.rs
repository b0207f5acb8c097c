use memcraft::{Pod, Zeroable};

#[derive(Clone, Copy, Zeroable, Pod)] //~ ERROR@33 Deriving Pod is not supported for unions
#[repr(C)]
pub union U {
    a: u32,
    b: f32,
}

// Lifetimes only: the checks of `Borrowed<'static>`, which hold a reference.
#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C)]
pub struct Borrowed<'a> {
    a: &'a u8, //~ ERROR@8 `&'static u8` is not `Pod`
    //~^ ERROR@8 `&'a u8` is not `Zeroable`
}

// Packing 2 leaves no gap between runs of one element type, but can between mixed fields.
#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C, packed(2))]
pub struct Two<T: Copy> {
    a: T,
    b: u8, //~ ERROR@8 Pod cannot be derived for non-transparent/non-packed types containing generic parameters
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
