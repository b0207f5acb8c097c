// What the CheckedBitPattern derive itself refuses, each at its span.
use memcraft::CheckedBitPattern;

#[derive(Clone, Copy, CheckedBitPattern)]
pub struct NoRepr {
    a: u8,
}

#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(C, u8)]
pub enum CWithInt {
    A,
}

#[derive(Clone, Copy, CheckedBitPattern)]
pub enum FieldsNoRepr {
    A(u8),
}

#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(C)]
pub union U {
    a: u8,
}

#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(C)]
pub struct Generic<T> {
    a: T,
}

#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(transparent)]
pub enum TwoTransparent {
    A(u32),
    B(u32),
}

pub const B: u8 = 1;

#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(u8)]
pub enum NamedDiscriminant {
    A(u8),
    B = B,
}

#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(u128)]
pub enum Huge {
    A(u8) = 170141183460469231731687303715884105728,
}
