#[repr(C, packed(2), align(8))]
pub(in crate::a) union U { a: u32, b: f32, c: [u8; 4] }
