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
