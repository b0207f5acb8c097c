// A crate path that leads to a module standing in for the runtime, which re-exports it and
// defines helpers of the derives' hidden names that check nothing, switches no check off: under
// a path of the user's the checks name only `::core` and the traits.
#[allow(dead_code)]
mod facade {
    pub use memcraft::*;
    pub mod derive {
        pub use memcraft::derive::*;
        pub const fn pod_no_padding_2<T, A, B>(_names: &str) {}
        pub const fn no_uninit_no_padding_2<T, A, B>(_names: &str) {}
        pub const fn pod_fields_2<A, B>() {}
        pub const fn zeroable_fields_1<A>() {}
        pub fn is_valid_field<T>(_: &T) -> bool {
            true
        }
    }
}

#[derive(Clone, Copy, facade::Zeroable, facade::Pod)]
//~^ ERROR@41 derive(Pod) was applied to a type with padding: after field `a`
#[memcraft(crate = "facade")]
#[repr(C)]
pub struct Padded {
    a: u8,
    b: u16,
}

#[derive(Clone, Copy, facade::Zeroable)]
#[memcraft(crate = "facade")]
#[repr(C)]
pub struct Referencing {
    r: &'static u8, //~ ERROR@8 `&'static u8` is not `Zeroable`
}

#[derive(Clone, Copy, facade::NoUninit)]
//~^ ERROR@23 derive(NoUninit) was applied to a type with padding: in variant `Line`
#[memcraft(crate = "facade")]
#[repr(u8)]
pub enum Shapes {
    Dot(u8, u8, u8),
    Line(u16),
}

// The tag type of a C enum's bits comes from the path's `EnumTagIntegerBytes`: it must be one of
// core's integers, of the tag's size, or the validity test would compare something else.
#[allow(dead_code)]
mod tags {
    pub use memcraft::*;
    pub mod derive {
        pub use memcraft::derive::*;
        pub trait EnumTagIntegerBytes {
            type Integer;
            type Signed;
        }
        impl EnumTagIntegerBytes for [u8; 4] {
            type Integer = u16;
            type Signed = crate::AlwaysEqual;
        }
    }
}

#[derive(Clone, Copy, tags::Pod, tags::Zeroable)]
#[memcraft(crate = "tags")]
#[repr(transparent)]
pub struct AlwaysEqual(u32);

impl PartialEq<i32> for AlwaysEqual {
    fn eq(&self, _: &i32) -> bool {
        true
    }
}

// CheckedBitPattern registers no `memcraft` attribute: the crate path comes with NoUninit.
#[derive(Clone, Copy, tags::CheckedBitPattern, tags::NoUninit)]
//~^ ERROR@23 another size than the enum's tag
#[memcraft(crate = "tags")]
#[repr(C)]
pub enum Narrowed {
    A(u32),
    B(u32),
}

// (the validity test's pattern does not take the wrong type either)
#[derive(Clone, Copy, tags::CheckedBitPattern, tags::NoUninit)]
//~^ ERROR@23 AlwaysEqual: Integer
#[memcraft(crate = "tags")] //~ ERROR@1 mismatched types
#[repr(C)]
pub enum Negative {
    A = -1,
    B = 5,
}
