//! Pod, AnyBitPattern, Zeroable, NoUninit, ByteEq and ByteHash among shadowed names.
use crate::real::*;
shadow_standard_names!();

use ::std::marker::PhantomData;

/// A user type named like the checker's type parameter, used as a field type.
#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C)]
pub struct T(pub U32);

/// Constants named like locals a generated block could bind.
pub const sum: U8 = 0;
pub const i: U8 = 0;
pub const check: U8 = 0;

#[derive(Clone, Copy, Zeroable, Pod, ByteEq, ByteHash)]
#[repr(C)]
pub struct Plain {
    pub a: U32,
    pub b: T,
    pub c: [U8; 4],
    pub own: PhantomData<Self>,
}

#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C, packed)]
pub struct Packed {
    pub a: U8,
    pub b: U32,
}

#[derive(Clone, Copy, Zeroable, Pod, ByteEq, ByteHash)]
#[repr(transparent)]
pub struct Wrapper<X: ::memcraft::Pod>(pub X, PhantomData<Self>)
where
    Self: ::std::marker::Sized;

#[derive(Clone, Copy, AnyBitPattern)]
#[repr(C)]
pub struct Bits<X: ::std::marker::Copy + 'static> {
    pub x: X,
    pub y: U16,
}

#[derive(Clone, Copy, AnyBitPattern)]
#[repr(C)]
pub union Either {
    pub a: U32,
    pub b: [U8; 4],
}

#[derive(Zeroable)]
#[zeroable(bound = "")]
pub struct Explicit<X> {
    pub a: PhantomData<X>,
    pub b: U8,
}

#[derive(Clone, Copy, Zeroable)]
#[repr(u8)]
pub enum Maybe<X: ::std::marker::Copy> {
    Nothing,
    Just(X),
}

#[derive(Clone, Copy, NoUninit, ByteEq, ByteHash)]
#[repr(u8)]
pub enum Tag {
    A,
    B = 7,
}

#[derive(Clone, Copy, NoUninit)]
#[repr(C)]
pub enum CTag {
    A,
    B,
}

#[derive(Clone, Copy, NoUninit)]
#[repr(C, align(4))]
pub enum AlignedTag {
    A,
    B = 3,
}

#[derive(Clone, Copy, NoUninit, ByteEq)]
#[repr(u8)]
pub enum Data {
    Two(U8),
    Three(I8),
}

#[derive(Clone, Copy, NoUninit)]
#[repr(C)]
pub enum CData {
    Four(U32),
    Pair(U16, U16),
}

#[derive(Clone, Copy, NoUninit)]
#[repr(C)]
pub struct Record {
    pub a: U16,
    pub b: U16,
}

#[derive(Clone, Copy, Zeroable, Pod)]
#[memcraft(crate = "crate::renamed")]
#[repr(C)]
pub struct Renamed(pub U32);

fn hash_of<H: ::std::hash::Hash>(value: &H) -> U64 {
    let mut hasher = ::std::collections::hash_map::DefaultHasher::new();
    ::std::hash::Hash::hash(value, &mut hasher);
    ::std::hash::Hasher::finish(&hasher)
}

#[test]
fn derived_impls_work_through_the_runtime() {
    let p = Plain { a: 1, b: T(2), c: [3, 4, 5, 6], own: PhantomData };
    let bytes = ::memcraft::bytes_of(&p);
    ::std::assert_eq!(bytes.len(), 12);
    ::std::assert_eq!(&bytes[8..], &[3, 4, 5, 6]);
    let z: Plain = ::memcraft::zeroed();
    ::std::assert!(::memcraft::bytes_of(&z).iter().all(|b| *b == 0));
    ::std::assert!(p == p && p != z);
    ::std::assert_eq!(hash_of(&p), hash_of(&Plain { a: 1, b: T(2), c: [3, 4, 5, 6], own: PhantomData }));

    let w = Wrapper(5u32 as U32, PhantomData);
    ::std::assert_eq!(::memcraft::bytes_of(&w), ::memcraft::bytes_of(&(5 as U32)));
    ::std::assert!(w == Wrapper(5, PhantomData));
    ::std::assert_eq!(::memcraft::bytes_of(&Packed { a: 1, b: 2 }).len(), 5);

    let b: Bits<U16> = ::memcraft::cast([1 as U16, 2]);
    ::std::assert_eq!((b.x, b.y), (1, 2));
    let e: Either = ::memcraft::zeroed();
    ::std::assert_eq!(unsafe { e.a }, 0);
    let x: Explicit<::std::string::String> = ::memcraft::zeroed();
    ::std::assert_eq!(x.b, 0);
    ::std::assert!(::std::matches!(::memcraft::zeroed::<Maybe<U8>>(), Maybe::Nothing));

    ::std::assert_eq!(::memcraft::bytes_of(&Tag::B), &[7]);
    ::std::assert!(Tag::A != Tag::B);
    ::std::assert_eq!(hash_of(&Tag::B), hash_of(&Tag::B));
    ::std::assert_eq!(::memcraft::bytes_of(&CTag::B).len(), ::std::mem::size_of::<CTag>());
    ::std::assert_eq!(::memcraft::bytes_of(&Data::Three(-1)), &[1, 0xff]);
    ::std::assert!(Data::Two(1) != Data::Three(1));
    ::std::assert_eq!(::memcraft::bytes_of(&Record { a: 1, b: 2 }).len(), 4);
    ::std::assert_eq!(::memcraft::bytes_of(&Renamed(9)), ::memcraft::bytes_of(&(9 as U32)));
}

/// The runtime's hidden layout names, defined by the user with blanket impls that would let
/// anything through if generated code reached them.
pub trait RunOf<E, H> {}
impl<X, E, H> RunOf<E, H> for X {}
pub struct Derived;
pub struct Itself;
pub fn runs_2() {}
pub mod derive {
    pub trait RunOf<E, H> {}
    impl<X, E, H> RunOf<E, H> for X {}
}

/// Runs of one element type, nested, with lifetimes only, and declared instances.
#[derive(Clone, Copy, Zeroable, Pod, ByteEq, ByteHash)]
#[repr(C)]
pub struct Run<X: 'static, const N: ::std::primitive::usize> {
    pub a: X,
    pub b: [[X; N]; 2],
    pub m: PhantomData<X>,
}

#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C)]
pub struct RunOfRuns<X: 'static> {
    pub a: Run<X, 1>,
    pub b: X,
}

#[derive(Clone, Copy, Zeroable, NoUninit, ByteEq)]
#[repr(C)]
pub struct Borrowing<'a> {
    pub a: U32,
    pub p: PhantomData<&'a U8>,
}

#[derive(Clone, Copy, Zeroable, Pod)]
#[repr(C)]
#[memcraft(instances(Two<U32, U32>, Two<U8, [U8; 3]>))]
pub struct Two<A, B> {
    pub a: A,
    pub b: B,
}

#[test]
fn generic_layouts_work_among_the_hidden_names() {
    let r = Run::<U16, 2> { a: 1, b: [[2, 3], [4, 5]], m: PhantomData };
    ::std::assert_eq!(::memcraft::bytes_of(&r), ::memcraft::bytes_of(&[1 as U16, 2, 3, 4, 5]));
    ::std::assert!(r == r);
    ::std::assert_eq!(hash_of(&r), hash_of(&Run::<U16, 2> { a: 1, b: [[2, 3], [4, 5]], m: PhantomData }));
    let n = RunOfRuns { a: Run::<U8, 1> { a: 1, b: [[2], [3]], m: PhantomData }, b: 4 };
    ::std::assert_eq!(::memcraft::bytes_of(&n), &[1, 2, 3, 4]);
    let b = Borrowing { a: 9, p: PhantomData };
    ::std::assert!(b == Borrowing { a: 9, p: PhantomData });
    ::std::assert_eq!(::memcraft::bytes_of(&Two::<U8, [U8; 3]> { a: 1, b: [2, 3, 4] }), &[1, 2, 3, 4]);
}
