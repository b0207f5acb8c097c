// The probe that proves a wrapper's other fields zero-sized keeps its meaning in a module that
// defines its own `u8` (a zero-sized `u8` would let every probe through).
#![allow(non_camel_case_types)]
use memcraft::TransparentWrapper;

pub struct u8;

pub type Unit = ();

#[derive(TransparentWrapper)] //~ ERROR@10 transparent struct needs at most one field with non-trivial size or alignment
#[repr(transparent)]
#[transparent(Unit)]
pub struct WrapsTheZst {
    unit: Unit,
    count: ::core::primitive::u32,
}
