// AnyBitPattern: structs (padding allowed), a union, a generic struct, and an enum it refuses.
#[derive(AnyBitPattern)]
#[repr(C)]
struct Padded { a: u8, b: u32 }

#[derive(AnyBitPattern)]
#[repr(C)]
union Bits { f: f32, u: u32 }

#[derive(AnyBitPattern)]
struct Generic<T: Copy> where T: 'static { value: T }

#[derive(AnyBitPattern)]
#[repr(u8)]
enum Refused { A, B }
