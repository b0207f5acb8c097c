// Compiles: derived types used through the runtime.
use memcraft::{Pod, Zeroable};

#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(C)]
pub struct Vertex {
    pub pos: [f32; 3],
    pub uv: [f32; 2],
}

#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(transparent)]
pub struct Meters(pub f64);

pub fn bytes(v: &Vertex) -> &[u8] {
    memcraft::bytes_of(v)
}
