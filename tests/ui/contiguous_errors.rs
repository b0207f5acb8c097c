// What the Contiguous derive refuses: each message at the derive, over the whole item, or at
// the discriminant it cannot read.
use memcraft::Contiguous;

#[derive(Clone, Copy, Contiguous)] //~ ERROR@23 Contiguous requires the enum to be #[repr(Int)]
pub enum NoRepr {
    A,
}

#[derive(Clone, Copy, Contiguous)] //~ ERROR@23 Contiguous requires the enum to be #[repr(Int)]
#[repr(C)]
pub enum CRepr {
    A,
}

#[derive(Clone, Copy, Contiguous)]
#[repr(u8)] //~ ERROR@1 Only fieldless enums are supported
pub enum WithFields {
    A(u8),
    B,
}

#[derive(Clone, Copy, Contiguous)] //~ ERROR@23 Contiguous requires the enum discriminants to be contiguous: no variant has the value 1
#[repr(u8)]
pub enum Gap {
    A = 0,
    B = 2,
}

pub const ONE: i32 = 1;

#[derive(Clone, Copy, Contiguous)] //~ ERROR@23 Not an integer expression
#[repr(i32)]
pub enum Named {
    A = ONE,
}

// The values reach both ends of i128: their spread does not fit i128.
#[derive(Clone, Copy, Contiguous)] //~ ERROR@23 Contiguous requires the enum discriminants to be contiguous: no variant has the value -170141183460469231731687303715884105726
#[repr(i128)]
pub enum Ends {
    A = 170141183460469231731687303715884105727,
    B = -170141183460469231731687303715884105727,
}

#[derive(Clone, Copy, Contiguous)]
#[repr(u128)]
pub enum Huge {
    A = 170141183460469231731687303715884105728, //~ ERROR@9 number too large to fit in target type
}

// Where the compiler lets a literal overflow, it wraps 256 to 0: the values are 255 and 0, not
// the range 255..=256, which would publish 255..=0.
#[allow(overflowing_literals)]
mod wrapped {
    #[derive(Clone, Copy, memcraft::Contiguous)]
    #[repr(u8)]
    pub enum Wraps {
        A = 255,
        B = 256, //~ ERROR@13 Contiguous requires the enum discriminants to fit in its integer type
    }
}
