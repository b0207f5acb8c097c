// A variant's field type that is not CheckedBitPattern is refused once, at that field's type,
// through the derive on the generated variant struct; nothing is reported at the enum, the
// variant or the derive.
use memcraft::CheckedBitPattern;

#[derive(Clone, Copy, Debug)]
pub struct Opaque(u8);

#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(u8)]
pub enum InVariant {
    A(u8),
    B { x: bool, y: Opaque }, //~ ERROR@21 `Opaque` is not `CheckedBitPattern`
}
