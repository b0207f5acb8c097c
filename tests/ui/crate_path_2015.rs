// edition: 2015
// In a 2015 crate a root-relative path means an item of the crate root, so the runtime's path
// must keep the derive's own span wherever it is written: a module of the user's named like the
// runtime, whose blanket `Zeroable` holds for every type, must not answer the field checks.
extern crate memcraft as mc;

#[allow(dead_code)]
mod memcraft {
    pub unsafe trait Zeroable {}
    unsafe impl<T: ?Sized> Zeroable for T {}
}

#[derive(mc::Zeroable)]
pub struct Counter {
    count: u32,
}

#[derive(mc::Zeroable)]
pub struct Reference {
    target: &'static u8, //~ ERROR@13 `&'static u8` is not `Zeroable`
}

// Through the alias as a crate path, the string's span stands for the path.
#[derive(mc::Zeroable, mc::Pod, Clone, Copy)]
#[memcraft(crate = "mc")]
#[repr(C)]
pub struct Pair {
    a: u16,
    b: u16,
}
