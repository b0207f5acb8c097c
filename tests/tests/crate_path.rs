//! `#[memcraft(crate = "...")]`: generated code reaches the runtime through the given path, for
//! every derive on the item (also those that register no `memcraft` attribute of their own).

mod reexport {
    pub use memcraft as mc;
}

use reexport::mc;

#[derive(Clone, Copy, mc::Pod, mc::Zeroable, mc::ByteEq, mc::ByteHash)]
#[memcraft(crate = "crate::reexport::mc")]
#[repr(C)]
struct Pair {
    a: u16,
    b: u16,
}

#[derive(Clone, Copy, mc::CheckedBitPattern, mc::TransparentWrapper)]
#[memcraft(crate = "crate::reexport::mc")]
#[repr(transparent)]
struct Flag(bool);

#[derive(Clone, Copy, Debug, PartialEq, mc::NoUninit, mc::Contiguous)]
#[memcraft(crate = "crate::reexport::mc")]
#[repr(u8)]
enum Bit {
    Zero,
    One,
}

#[test]
fn every_derive_uses_the_given_path() {
    use mc::Contiguous;
    let p = Pair { a: 1, b: 2 };
    assert_eq!(mc::bytes_of(&p), [1, 0, 2, 0]);
    assert!(p == Pair { a: 1, b: 2 });
    assert!(mc::checked::try_from_bytes::<Flag>(&[1]).is_ok());
    assert!(mc::checked::try_from_bytes::<Flag>(&[2]).is_err());
    assert!(<Flag as mc::TransparentWrapper<bool>>::wrap(true).0);
    assert_eq!(Bit::from_integer(1), Some(Bit::One));
    assert_eq!(mc::bytes_of(&Bit::Zero), [0]);
}

// Paths and bounds with identifiers that the item's own names never use: the engine reads them
// by Unicode's rules and the bridge builds them, from strings alone.
mod größe {
    pub use memcraft as mc;

    pub trait Cöpy: Copy {}
    impl<T: Copy> Cöpy for T {}
}

#[derive(Clone, Copy, mc::Pod, mc::Zeroable)]
#[memcraft(crate = "crate::größe::mc")]
#[repr(C)]
struct Plain {
    a: u32,
}

#[derive(Clone, Copy, mc::Zeroable)]
#[memcraft(crate = "crate::größe::mc")]
#[zeroable(bound = "T: crate::größe::Cöpy")]
struct Bounded<T> {
    a: core::marker::PhantomData<T>,
}

#[test]
fn unicode_identifiers_in_strings() {
    assert_eq!(mc::bytes_of(&Plain { a: 7 }), [7, 0, 0, 0]);
    let zero: Bounded<u8> = mc::Zeroable::zeroed();
    let _ = zero.a;
}
