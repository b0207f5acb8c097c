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
    marker: Marker, //~ ERROR@13 `Marker` is not `Zeroable`
}

// PhantomData is zero-sized and Zeroable for every type.
#[derive(TransparentWrapper)]
#[repr(transparent)]
#[transparent(u32)]
pub struct Fine<T> {
    value: u32,
    marker: PhantomData<T>,
}

// A second field that is not zero-sized: the compiler's own error on the struct, and only that
// one (the derive's check does not repeat it).
#[derive(TransparentWrapper)]
#[repr(transparent)]
#[transparent(u32)]
pub struct SecondField { //~ ERROR@1 transparent struct needs at most one field with non-trivial size or alignment, but has 2
    value: u32,
    extra: u16,
}

// An unsized wrapped type is the struct's one non-trivial field.
pub type Slice = [u8];

#[derive(TransparentWrapper)]
#[repr(transparent)]
#[transparent(Slice)]
pub struct Unsized {
    marker: (),
    bytes: Slice,
}

// A field that is Zeroable only under a bound of the parameters: the impl has no such bound, so
// neither may the check (here it would have let `W::<u8, [u64; 4]>::wrap` make a `Proof` that
// cannot exist).
pub struct Proof<A, B>(PhantomData<(A, B)>);
unsafe impl<A: TransparentWrapper<B>, B> memcraft::Zeroable for Proof<A, B> {}

#[derive(TransparentWrapper)]
#[repr(transparent)]
#[transparent(T)]
pub struct Conditional<T, U>(T, Proof<U, T>); //~ ERROR@33 `U` is not a `TransparentWrapper` of `T`
