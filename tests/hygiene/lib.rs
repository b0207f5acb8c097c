//! Every derive, used in modules that redefine the standard names generated code could pick up
//! from the user's scope: macros, primitive types, prelude items, and modules named `core` and
//! `std`. The same source is compiled in the 2015, 2018 and 2021 editions (one crate each).
//!
//! A shadowing macro expands to a compile error, so any bare use of it in generated code fails
//! the build. Shadowing types and traits are unit structs and empty traits that fit nowhere the
//! real ones do; the tests check that the derived impls still behave.
// The paths are written as a hostile crate would write them (`::std::...`, one-line macros): the
// formatter would rewrite them.
#![cfg_attr(rustfmt, rustfmt::skip)]
#![allow(dead_code, non_camel_case_types, non_upper_case_globals, unused_macros, unused_imports)]

#[macro_use]
extern crate memcraft;

// Defined before the modules, so textual scoping puts them in front of every derive below.
macro_rules! assert { ($($t:tt)*) => { compile_error!("generated code used a bare `assert!`") }; }
macro_rules! matches { ($($t:tt)*) => { compile_error!("generated code used a bare `matches!`") }; }
macro_rules! panic { ($($t:tt)*) => { compile_error!("generated code used a bare `panic!`") }; }
macro_rules! unreachable {
    ($($t:tt)*) => { compile_error!("generated code used a bare `unreachable!`") };
}
macro_rules! concat { ($($t:tt)*) => { compile_error!("generated code used a bare `concat!`") }; }
macro_rules! stringify {
    ($($t:tt)*) => { compile_error!("generated code used a bare `stringify!`") };
}
macro_rules! debug_assert {
    ($($t:tt)*) => { compile_error!("generated code used a bare `debug_assert!`") };
}

/// Puts a look-alike of every standard name into the module it is expanded in.
macro_rules! shadow_standard_names {
    () => {
        pub struct u8; pub struct u16; pub struct u32; pub struct u64; pub struct u128;
        pub struct usize;
        pub struct i8; pub struct i16; pub struct i32; pub struct i64; pub struct i128;
        pub struct isize;
        pub struct f32; pub struct f64; pub struct bool; pub struct char; pub struct str;
        pub struct Option; pub struct Some; pub struct None; pub struct Result;
        pub struct Ok; pub struct Err;
        pub trait Copy {} pub trait Clone {} pub trait Sized {}
        pub mod core {}
        pub mod std {}
    };
}

/// The real types, for the test items' own fields (every bare name is shadowed in the modules;
/// `::std` names the real crate in every edition, `::core` only from 2018).
mod real {
    pub type U8 = ::std::primitive::u8;
    pub type U16 = ::std::primitive::u16;
    pub type U32 = ::std::primitive::u32;
    pub type U64 = ::std::primitive::u64;
    pub type I8 = ::std::primitive::i8;
    pub type I32 = ::std::primitive::i32;
    pub type Bool = ::std::primitive::bool;
    pub type Char = ::std::primitive::char;
}

/// Pod, AnyBitPattern, Zeroable, NoUninit, ByteEq, ByteHash.
#[rustfmt::skip]
mod layout;
/// CheckedBitPattern, TransparentWrapper, Contiguous.
#[rustfmt::skip]
mod checked;

/// The runtime under another path, for `#[memcraft(crate = "...")]`.
pub mod renamed {
    pub use ::memcraft::*;
}
