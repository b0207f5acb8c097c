use memcraft::Zeroable;

#[derive(Zeroable)] //~ ERROR@10 Zeroable requires the enum to be an explicit #[repr(Int)] and/or #[repr(C)]
pub enum NoRepr {
    A,
}

#[derive(Zeroable)] //~ ERROR@10 No variant's discriminant is 0
#[repr(u8)]
pub enum NoZero {
    A = 1,
    B = 2,
}

#[derive(Zeroable)] //~ ERROR@10 Not an integer expression
#[repr(u8)]
pub enum Computed {
    A = 1 + 1,
    B = 0,
}

#[derive(Zeroable)]
#[repr(u128)]
pub enum Huge {
    A = 1,
    B = 170141183460469231731687303715884105728, //~ ERROR@9 number too large to fit in target type
}

#[derive(Zeroable)] //~ ERROR@10 perfect derive is not supported for enums
#[zeroable(bound = "")]
#[repr(u8)]
pub enum Perfect<T> {
    A = 1,
    B(T),
}

// Valid for the compiler (an enum with fields may be `C` and `u8`), but two attributes that
// both give a layout kind are refused.
#[derive(Zeroable)] //~ ERROR@10 conflicting representation hints
#[repr(C)]
#[repr(u8)]
pub enum Conflict {
    A(u8),
}

// The walk stops at the zero variant: what follows is never evaluated.
#[derive(Zeroable)]
#[repr(u8)]
pub enum Stops {
    A = 0,
    B = 1 + 1,
}

// Discriminants captured as `literal` or `expr` fragments arrive in invisible groups, which
// read as their contents: a literal there is one, any other expression is still refused.
macro_rules! with_discriminants {
    ($(#[$m:meta])* enum $name:ident { $($variant:ident = $d:literal),* }) => {
        $(#[$m])* pub enum $name { $($variant = $d),* }
    };
}

with_discriminants! {
    #[derive(Zeroable)]
    #[repr(u8)]
    enum Captured { A = 0, B = 1 }
}

macro_rules! with_expressions {
    ($(#[$m:meta])* enum $name:ident { $($variant:ident = $d:expr),* }) => {
        $(#[$m])* pub enum $name { $($variant = $d),* }
    };
}

with_expressions! {
    #[derive(Zeroable)] //~ ERROR@14 Not an integer expression
    #[repr(u8)]
    enum CapturedSum { A = 1 + 1, B = 0 }
}
