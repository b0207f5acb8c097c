// Generic structs that Pod and NoUninit cannot prove free of padding are refused at the
// definition, one error each, at the field that breaks the run.
use core::marker::PhantomData;
use memcraft::{NoUninit, Pod, Zeroable};

#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C)]
pub struct Mixed<T> {
    a: T,
    b: u32, //~ ERROR Pod cannot be derived for non-transparent/non-packed types containing generic parameters because the padding requirements can't be verified for generic structs: field `b` is `u32`, not a run of the element type `T`
}

#[derive(Clone, Copy, NoUninit)]
#[repr(C)]
pub struct TwoParams<A, B> {
    a: [A; 2],
    b: B, //~ ERROR NoUninit cannot be derived for non-transparent/non-packed types containing generic parameters because the padding requirements can't be verified for generic structs: field `b` is `B`, not a run of the element type `A`
}

// An alias is not the element: the compiler's proof fails at it.
type Word = u32;

#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C)]
pub struct Aliased<T> {
    a: T,
    b: Word, //~ ERROR `u32` is not laid out as a run of `T`
}

// A look-alike of the marker, itself Pod, is no marker.
mod fake {
    #[derive(Clone, Copy, memcraft::Zeroable, memcraft::Pod)]
    #[repr(C)]
    pub struct PhantomData<T: 'static>(u8, core::marker::PhantomData<T>);
}

#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C)]
pub struct LookAlike<T: 'static> {
    a: T,
    b: fake::PhantomData<T>, //~ ERROR `fake::PhantomData<T>` is not laid out as a run of `T`
}

#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C, align(16))]
pub struct Aligned<T> {
    //~^ ERROR@20 Pod cannot be derived for non-transparent/non-packed types containing generic parameters because the padding requirements can't be verified for generic structs: #[repr(align(N))] leaves padding
    a: T,
    b: PhantomData<T>,
}

// Packing 2 without C: Rust's own layout.
#[derive(Clone, Copy, NoUninit)]
#[repr(packed(2))]
pub struct RustPacked<T> {
    //~^ ERROR@23 NoUninit cannot be derived for non-transparent/non-packed types containing generic parameters because the padding requirements can't be verified for generic structs: a run of one element type is free of padding only under #[repr(C)]
    a: T,
}

// A generic enum keeps today's refusal.
#[derive(Clone, Copy, NoUninit)]
#[repr(u8)]
pub enum Either<T> {
    //~^ ERROR@17 NoUninit cannot be derived for non-transparent/non-packed types containing generic parameters because the padding requirements can't be verified for generic structs
    A(T),
}

// A padded instance is refused at its own tokens.
#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C)]
#[memcraft(instances(Pair<u32, u32>, Pair<u8, u32>))] //~ ERROR@38 derive(Pod) was applied to a type with padding: the instance `Pair<u8, u32>`
pub struct Pair<A, B> {
    a: A,
    b: B,
}
