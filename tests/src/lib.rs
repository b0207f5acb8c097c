//! End-to-end and compile-fail tests of memcraft. The tests live in `tests/` (derived types
//! used through the runtime) and `ui/` (programs that must fail to compile).
//!
//! The library itself holds public, documented types that use every derive, under strict
//! lints: what the derives generate must not trip a user's lints (`cargo clippy -D warnings`
//! runs over it).
#![deny(missing_docs, unsafe_op_in_unsafe_fn, unused_qualifications, rust_2018_idioms)]
#![warn(clippy::pedantic)]

use core::marker::PhantomData;

use memcraft::{
    AnyBitPattern, ByteEq, ByteHash, CheckedBitPattern, Contiguous, NoUninit, Pod,
    TransparentWrapper, Zeroable,
};

/// A vertex: every layout derive at once.
#[derive(Clone, Copy, Debug, Pod, Zeroable, ByteEq, ByteHash)]
#[repr(C)]
pub struct Vertex {
    /// Position.
    pub pos: [f32; 3],
    /// Texture coordinates.
    pub uv: [f32; 2],
}

/// A generic transparent wrapper.
#[derive(Clone, Copy, Pod, Zeroable, TransparentWrapper)]
#[repr(transparent)]
#[transparent(T)]
pub struct Tagged<T: Copy + 'static, Tag: Copy + 'static>(pub T, pub PhantomData<Tag>);

/// A union of two views.
#[derive(Clone, Copy, AnyBitPattern)]
#[repr(C)]
pub union Word {
    /// As an integer.
    pub int: u32,
    /// As a float.
    pub float: f32,
}

/// Explicit bounds.
#[derive(Zeroable)]
#[zeroable(bound = "")]
pub struct Handle<T> {
    /// The id.
    pub id: u32,
    /// What it is a handle of.
    pub marker: PhantomData<T>,
}

/// A fieldless enum with every enum derive.
#[derive(Clone, Copy, Debug, PartialEq, Eq, NoUninit, CheckedBitPattern, Contiguous, Zeroable)]
#[repr(u8)]
pub enum Level {
    /// Off.
    Off,
    /// Low.
    Low,
    /// High.
    High,
}

/// An enum with fields in the integer layout.
#[derive(Clone, Copy, Debug, NoUninit, CheckedBitPattern)]
#[repr(u8)]
pub enum Command {
    /// Set a byte.
    Set(u8),
    /// Toggle.
    Toggle {
        /// On or off.
        on: bool,
    },
}

/// An enum with fields in the C layout.
#[derive(Clone, Copy, Debug, CheckedBitPattern)]
#[repr(C)]
pub enum Shape {
    /// A circle.
    Circle(f32),
    /// A square.
    Square {
        /// Side length.
        side: u32,
    },
}

/// An enum with fields in the C layout with an integer tag.
#[derive(Clone, Copy, Debug, CheckedBitPattern)]
#[repr(C, u16)]
pub enum Event {
    /// A key.
    Key(char),
    /// Nothing.
    Idle,
}

/// A transparent enum.
#[derive(Clone, Copy, Debug, CheckedBitPattern)]
#[repr(transparent)]
pub enum Only {
    /// The one variant.
    It(u32),
}

/// A struct validated field by field.
#[derive(Clone, Copy, Debug, CheckedBitPattern)]
#[repr(C)]
pub struct Header {
    /// The level.
    pub level: Level,
    /// Urgent or not.
    pub urgent: bool,
    /// The command.
    pub command: Command,
}

// The repository README's examples are compiled and run with this crate's doctests.
#[cfg(doctest)]
#[doc = include_str!("../../README.md")]
pub struct RepositoryReadme;
