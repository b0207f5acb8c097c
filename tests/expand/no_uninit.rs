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
