//! Layout equalities that are checked when a generic function is instantiated.
//!
//! An associated constant of a generic type is evaluated once per instantiation, so a wrong
//! trait impl (for example a `CheckedBitPattern::Bits` of another size) stops the build
//! instead of reaching the unsafe code below it.

use core::marker::PhantomData;
use core::mem::{align_of, size_of};

pub(crate) struct SameLayout<A, B>(PhantomData<(A, B)>);

impl<A, B> SameLayout<A, B> {
    /// Evaluate with `let () = SameLayout::<A, B>::ASSERT;`.
    pub(crate) const ASSERT: () = assert!(
        size_of::<A>() == size_of::<B>() && align_of::<A>() == align_of::<B>(),
        "the two types must have the same size and alignment"
    );
}
