//! The layout proof of a generic struct whose fields are all made of one element type `E`:
//! `E` itself, arrays of it nested to any depth, structs derived as such runs of it, and
//! zero-sized markers. Such a `#[repr(C)]` struct has no padding whatever `E` is, and the
//! compiler proves the shape at the definition, under `cargo check`, through [`RunOf`]: the
//! derive only guesses `E`, so a name that means something else (an alias, a type of the
//! user's called `PhantomData`, a macro) can only make the proof fail.
//!
//! Why it holds: every [`RunOf<E, _>`] type has an alignment that divides `E`'s and a size that
//! is a multiple of `E`'s alignment. In a `#[repr(C)]` struct (packed or not) of such fields
//! every field then starts where the one before it ends, and the end of the last is a multiple
//! of the struct's alignment: no padding between fields or after them. The struct has both
//! properties again, which is what the impl the derive emits for it says. Each field's own
//! bytes are covered by the field checks (`Pod` or `NoUninit` of every field type).

use core::marker::{PhantomData, PhantomPinned};

/// `Self` is laid out as a run of `E`s: its alignment divides `align_of::<E>()` and its size is
/// a multiple of it. `How` tells the impls apart (a type can be a run of itself and an array of
/// runs, or a marker, at once); the compiler infers it.
///
/// # Safety
///
/// Both layout facts must hold for every type the impl covers. The derives implement it only
/// for `#[repr(C)]` structs (packed or not, without `align`) whose every field the compiler has
/// proved to be `RunOf<E, _>`.
#[diagnostic::on_unimplemented(
    message = "`{Self}` is not laid out as a run of `{E}`",
    label = "not `{E}`, an array of it, a struct derived as a run of it, or a zero-sized marker",
    note = "a generic struct is Pod or NoUninit without padding checks only when every field is \
            made of one element type; otherwise make it `#[repr(C, packed)]`, list its layouts \
            with `#[memcraft(instances(...))]`, or write a concrete struct"
)]
pub unsafe trait RunOf<E, How> {}

/// `E` itself.
pub enum Itself {}
/// An array of runs of `E`.
pub struct Array<How>(PhantomData<How>);
/// A zero-sized type of alignment 1, a run of no `E` whatever `E` is.
pub enum Marker {}
/// A struct that a derive laid out as a run of `E`.
pub enum Derived {}

// SAFETY: `E`'s alignment divides itself, and every size is a multiple of the alignment.
unsafe impl<E> RunOf<E, Itself> for E {}
// SAFETY: an array has its element's alignment and a multiple of its size.
unsafe impl<E, How, T: RunOf<E, How>, const N: usize> RunOf<E, Array<How>> for [T; N] {}
// SAFETY: the three are zero-sized with alignment 1.
unsafe impl<E, T: ?Sized> RunOf<E, Marker> for PhantomData<T> {}
unsafe impl<E> RunOf<E, Marker> for PhantomPinned {}
unsafe impl<E> RunOf<E, Marker> for () {}

macro_rules! run_checks {
    ($($name:ident ($($field:ident $how:ident)+);)+) => {$(
        /// Requires every type after `E` to be a run of `E`; the `How`s are inferred (`_`).
        #[doc(hidden)]
        pub const fn $name<E, $($field: RunOf<E, $how>),+, $($how),+>() {}
    )+};
}

run_checks! {
    runs_1 (F1 H1);
    runs_2 (F1 H1 F2 H2);
    runs_3 (F1 H1 F2 H2 F3 H3);
    runs_4 (F1 H1 F2 H2 F3 H3 F4 H4);
    runs_5 (F1 H1 F2 H2 F3 H3 F4 H4 F5 H5);
    runs_6 (F1 H1 F2 H2 F3 H3 F4 H4 F5 H5 F6 H6);
    runs_7 (F1 H1 F2 H2 F3 H3 F4 H4 F5 H5 F6 H6 F7 H7);
    runs_8 (F1 H1 F2 H2 F3 H3 F4 H4 F5 H5 F6 H6 F7 H7 F8 H8);
}
