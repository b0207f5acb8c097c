// What memcraft-expand is checked against: one item that derives, one that fails.
#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(C)]
struct Vertex { pos: [f32; 3] }

#[derive(Contiguous)]
#[repr(u8)]
enum Sparse { A = 0, B = 170141183460469231731687303715884105728 }
