// NoUninit: a C struct, a fieldless enum, an enum with fields, and what it refuses.
#[derive(NoUninit)]
#[repr(C)]
struct Header { magic: u32, len: u32 }

#[derive(NoUninit)]
#[repr(u16)]
enum Kind { A = 1, B = 7, C }

#[derive(NoUninit)]
#[repr(u8)]
enum Message { Ping(u8), Pong { id: u8 }, Quit }

#[derive(NoUninit)]
#[repr(C)]
struct Generic<T> { value: T }

#[derive(NoUninit)]
#[repr(C)]
union Refused { a: u8 }

#[derive(NoUninit)]
#[repr(C)]
struct ManyFields {
    a0: u8, a1: u8, a2: u8, a3: u8, a4: u8, a5: u8, a6: u8, a7: u8,
    a8: u8, a9: u8, a10: u8, a11: u8, a12: u8, a13: u8, a14: u8, a15: u8, b: u16,
}

#[derive(NoUninit)]
#[repr(u8)]
enum ManyFieldsInAVariant {
    A(u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8),
    B,
}
