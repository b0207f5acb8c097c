// A field type that is not CheckedBitPattern is refused by the compiler once, at that field's
// type: the bits type holds each field's bytes without asking anything of its type, so only the
// validity test's call needs the field's type to be CheckedBitPattern.
use memcraft::CheckedBitPattern;

#[derive(Clone, Copy, Debug)]
pub struct Opaque(u8);

#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(C)]
pub struct InStruct {
    a: u8,
    b: Opaque, //~ ERROR@8 `Opaque` is not `CheckedBitPattern`
}
