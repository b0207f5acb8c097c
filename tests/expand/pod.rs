// Pod: a C struct, a transparent one, a generic one, an empty one, and the representations it refuses.
#[derive(Pod)]
#[repr(C)]
struct Vertex { pos: [f32; 3], uv: [f32; 2] }

#[derive(Pod)]
#[repr(transparent)]
struct Meters(f64);

#[derive(Pod)]
#[repr(C)]
struct Unit;

#[derive(Pod)]
#[repr(C, packed)]
struct Packed { a: u8, b: u32 }

#[derive(Pod)]
#[repr(C)]
struct Pair<T> { a: T, b: T }

#[derive(Pod)]
struct NoRepr { a: u32 }

#[derive(Pod)]
#[repr(u8)]
enum NotAStruct { A }
