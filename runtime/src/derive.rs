//! Items that the derive macros' generated code names; not part of the public API.

/// Maps a byte array `[u8; N]` to the unsigned integer type of `N` bytes.
///
/// The generated code of `#[derive(CheckedBitPattern)]` names the tag type of a
/// `#[repr(C)]` enum as `<[u8; size_of::<Enum>()] as EnumTagIntegerBytes>::Integer`, which
/// lets the compiler pick the integer of the enum's size.
pub trait EnumTagIntegerBytes {
    /// The unsigned integer type of the array's size.
    type Integer;
}

impl EnumTagIntegerBytes for [u8; 1] {
    type Integer = u8;
}

impl EnumTagIntegerBytes for [u8; 2] {
    type Integer = u16;
}

impl EnumTagIntegerBytes for [u8; 4] {
    type Integer = u32;
}

impl EnumTagIntegerBytes for [u8; 8] {
    type Integer = u64;
}

impl EnumTagIntegerBytes for [u8; 16] {
    type Integer = u128;
}
