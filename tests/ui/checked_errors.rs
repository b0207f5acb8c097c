// What the CheckedBitPattern derive itself refuses: each message at the derive, or at the
// discriminant it cannot read.
use memcraft::CheckedBitPattern;

#[derive(Clone, Copy, CheckedBitPattern)] //~ ERROR@23 CheckedBitPattern derive requires the struct to be #[repr(C)] or #[repr(transparent)]
pub struct NoRepr {
    a: u8,
}

#[derive(Clone, Copy, CheckedBitPattern)] //~ ERROR@23 CheckedBitPattern requires the enum to be #[repr(C)] or #[repr(Int)]
#[repr(transparent)]
pub enum TransparentFieldless {
    A,
}

#[derive(Clone, Copy, CheckedBitPattern)] //~ ERROR@23 CheckedBitPattern requires an explicit repr annotation because `repr(Rust)` doesn't have a specified type layout
pub enum FieldsNoRepr {
    A(u8),
}

#[derive(Clone, Copy, CheckedBitPattern)] //~ ERROR@23 CheckedBitPattern can only be derived on enums and structs
#[repr(C)]
pub union U {
    a: u8,
}

#[derive(Clone, Copy, CheckedBitPattern)] //~ ERROR@23 CheckedBitPattern cannot be derived for structs containing generic parameters
#[repr(C)]
pub struct Generic<T> {
    a: T,
}

#[derive(Clone, Copy, CheckedBitPattern)] //~ ERROR@23 enums with more than one variant cannot be transparent
#[repr(transparent)]
pub enum TwoTransparent { //~ ERROR@1 transparent enum needs exactly one variant
    A(u32),
    B(u32),
}

pub const B: u8 = 1;

#[derive(Clone, Copy, CheckedBitPattern)] //~ ERROR@23 Not an integer expression
#[repr(u8)]
pub enum NamedDiscriminant {
    A(u8),
    B = B,
}

#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(u128)]
pub enum Huge {
    A(u8) = 170141183460469231731687303715884105728, //~ ERROR@13 number too large to fit in target type
}
