// The other fields of a wrapper must be zero-sized with alignment 1, and Zeroable; the
// compiler proves both on the derive's assertions.
use core::marker::PhantomData;
use memcraft::TransparentWrapper;

// The struct itself is a valid transparent struct (only `count` is non-trivial), but the
// wrapped type is the zero-sized one. (`#[transparent(())]` would name no type: the alias
// spells `()` without a leading group.)
pub type Unit = ();

#[derive(TransparentWrapper)] //~ ERROR@10 transparent struct needs at most one field with non-trivial size or alignment
#[repr(transparent)]
#[transparent(Unit)]
pub struct WrapsTheZst {
    unit: Unit,
    count: u32,
}

pub struct Marker;

#[derive(TransparentWrapper)]
#[repr(transparent)]
#[transparent(u32)]
pub struct NotZeroable {
    value: u32,
    marker: Marker, //~ ERROR@13 the trait bound `Marker: Zeroable` is not satisfied
}

// PhantomData is zero-sized and Zeroable for every type.
#[derive(TransparentWrapper)]
#[repr(transparent)]
#[transparent(u32)]
pub struct Fine<T> {
    value: u32,
    marker: PhantomData<T>,
}
