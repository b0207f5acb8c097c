// A crate path that names nothing is one error, at the string that gives it, however many
// fields and derives use it: its tokens keep the string's span wherever they are written, and
// no field's span is put on them.
use memcraft::{Pod, Zeroable};

#[derive(Clone, Copy, Zeroable, Pod)]
#[memcraft(crate = "memcarft")] //~ ERROR@20 memcarft
#[repr(C)]
pub struct Vertex {
    pos: [f32; 3],
    uv: [f32; 2],
    id: u32,
}
