// An enum's variant fields are re-declared in generated structs, where a `Self` that a macro
// writes would mean the generated struct: here `<Self as Tr>::X` would be `usize` there and
// `&'static u8` in the enum, and all-zero bytes would pass for a reference. Such a field type is
// refused at the macro.
pub trait Tr {
    type X;
}

macro_rules! field {
    () => {
        <Self as Tr>::X
    };
}

impl Tr for Message {
    type X = &'static u8;
}

#[derive(Clone, Copy, memcraft::CheckedBitPattern)]
#[repr(usize)]
pub enum Message {
    A(field!()), //~ ERROR@12 write the type instead of the macro
}
