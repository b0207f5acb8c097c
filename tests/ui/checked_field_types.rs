// A field type that is not CheckedBitPattern is refused by the compiler at that field's type.
//
// The bits type names `<Opaque as CheckedBitPattern>::Bits`, which the compiler tries to find
// through the runtime's impl for every AnyBitPattern type; each bound the bits struct's own
// derives need then fails too, at the bits type's name (the struct's name) and at the derive.
use memcraft::CheckedBitPattern;

#[derive(Clone, Copy, Debug)]
pub struct Opaque(u8);

#[derive(Clone, Copy, CheckedBitPattern)]
//~^ ERROR@23 `Opaque` is not `AnyBitPattern`
//~| ERROR@23 `Opaque` is not `Pod`
#[repr(C)]
pub struct InStruct {
    //~^ ERROR@12 `Opaque` is not `Pod`
    //~| ERROR@12 `Opaque` is not `Pod`
    //~| ERROR@12 `Opaque` is not `Pod`
    //~| ERROR@12 `Opaque` is not `Pod`
    //~| ERROR@12 `Opaque` is not `Pod`
    //~| ERROR@12 `Opaque` is not `Pod`
    a: u8,
    b: Opaque, //~ ERROR@8 `Opaque` is not `CheckedBitPattern`
}
