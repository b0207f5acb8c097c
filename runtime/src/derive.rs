//! Items that the derive macros' generated code names; not part of the public API.

mod field_bits;
mod fields;
mod padding;
mod runs;

pub use field_bits::*;
pub use fields::*;
pub use padding::*;
pub use runs::*;

/// Maps a byte array `[u8; N]` to the integer types of `N` bytes.
///
/// The generated code of `#[derive(CheckedBitPattern)]` names the tag type of a
/// `#[repr(C)]` enum as `<[u8; size_of::<Enum>()] as EnumTagIntegerBytes>::Integer`, which
/// lets the compiler pick the integer of the enum's size; `Signed` when a discriminant is
/// negative, so that the discriminants can be written as literals of the tag type.
pub trait EnumTagIntegerBytes {
    /// The unsigned integer type of the array's size.
    type Integer;
    /// The signed integer type of the array's size.
    type Signed;
}

macro_rules! tag_integers {
    ($($n:literal => $unsigned:ty, $signed:ty;)*) => {$(
        impl EnumTagIntegerBytes for [u8; $n] {
            type Integer = $unsigned;
            type Signed = $signed;
        }
    )*};
}

tag_integers! {
    1 => u8, i8;
    2 => u16, i16;
    4 => u32, i32;
    8 => u64, i64;
    16 => u128, i128;
}

/// The `Debug` output of a generated bits type: `name { field: value, .. }`. One call with a
/// slice, so the generated impl binds no local name (which a user's constant of that name
/// would turn into a pattern) and stays flat however many fields there are.
pub fn debug_fields(
    f: &mut core::fmt::Formatter<'_>,
    name: &str,
    fields: &[(&str, &dyn core::fmt::Debug)],
    non_exhaustive: bool,
) -> core::fmt::Result {
    let mut out = f.debug_struct(name);
    for (field, value) in fields {
        out.field(field, value);
    }
    if non_exhaustive {
        out.finish_non_exhaustive()
    } else {
        out.finish()
    }
}

/// Whether `T` is zero-sized with alignment 1, the fields that a `#[repr(transparent)]` struct
/// may have besides the one it is laid out as; `false` for an unsized `T` (through
/// [`UnsizedLayout`], which the path falls back to when `T: Sized` does not hold).
pub struct Layout<T: ?Sized>(core::marker::PhantomData<T>);

impl<T> Layout<T> {
    /// Zero-sized with alignment 1.
    pub const IS_TRIVIAL: bool = core::mem::size_of::<T>() == 0 && core::mem::align_of::<T>() == 1;
}

/// The answer of [`Layout::IS_TRIVIAL`] for unsized types, which are never trivial.
pub trait UnsizedLayout {
    /// Never zero-sized.
    const IS_TRIVIAL: bool = false;
}

impl<T: ?Sized> UnsizedLayout for Layout<T> {}
