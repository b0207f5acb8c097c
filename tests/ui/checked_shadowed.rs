// Generated validations keep their meaning among a crate's own `matches!` and integer types:
// a `matches!` that accepts everything or a zero-sized `u8` would let invalid tags through.
#![allow(non_camel_case_types, unused_macros)]
use memcraft::CheckedBitPattern;

macro_rules! matches {
    ($($t:tt)*) => {
        true
    };
}

pub struct u8;
pub struct bool;

#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(u8)]
pub enum Sparse {
    A = 1,
    B = 4,
}

#[derive(Clone, Copy, CheckedBitPattern)]
#[repr(u8)]
pub enum Data {
    A(::core::primitive::u8),
    B,
}

pub fn checks() -> ::core::primitive::bool {
    !<Sparse as CheckedBitPattern>::is_valid_bit_pattern(&2)
}
