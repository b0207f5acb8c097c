// A variant's field type that is not CheckedBitPattern is refused at that field's type, through
// the derive on the generated variant struct. The other errors follow from it, as for a struct
// field (see checked_field_types.rs), at the enum as a whole, the variant and the derive.
use memcraft::CheckedBitPattern;

#[derive(Clone, Copy, Debug)]
pub struct Opaque(u8);

#[derive(Clone, Copy, CheckedBitPattern)]
//~^ ERROR@23 `Opaque` is not `AnyBitPattern`
//~| ERROR@23 `Opaque` is not `AnyBitPattern`
//~| ERROR@23 `Opaque` is not `Pod`
#[repr(u8)] //~ ERROR@1 `Opaque` is not `Pod`
pub enum InVariant {
    A(u8),
    B { x: bool, y: Opaque },
    //~^ ERROR@21 `Opaque` is not `CheckedBitPattern`
    //~| ERROR@5 `Opaque` is not `Pod`
    //~| ERROR@5 `Opaque` is not `Pod`
    //~| ERROR@5 `Opaque` is not `Pod`
    //~| ERROR@5 `Opaque` is not `Pod`
    //~| ERROR@5 `Opaque` is not `Pod`
    //~| ERROR@5 `Opaque` is not `Pod`
}
