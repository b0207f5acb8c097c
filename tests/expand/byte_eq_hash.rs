// ByteEq and ByteHash: a struct, a generic one, and a union.
#[derive(ByteEq, ByteHash)]
#[repr(C)]
struct Key { id: u32, tag: [u8; 4] }

#[derive(ByteEq, ByteHash)]
#[repr(transparent)]
struct Generic<T>(T);

#[derive(ByteEq, ByteHash)]
#[repr(C)]
union Raw { a: u32, b: f32 }
