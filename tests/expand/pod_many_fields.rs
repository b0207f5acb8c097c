// Pod over more fields than one padding helper takes: the sizes are summed in chunks.
#[derive(Pod)]
#[repr(C)]
struct Wide {
    a0: u8, a1: u8, a2: u8, a3: u8, a4: u8, a5: u8, a6: u8, a7: u8, a8: u8, a9: u8,
    b0: u8, b1: u8, b2: u8, b3: u8, b4: u8, b5: u8, b6: u8, b7: u8, b8: u8, b9: u8,
    c0: u16, c1: u16, c2: u16, c3: u16, c4: u16, c5: u16, c6: u16, c7: u16, c8: u16, c9: u16,
    d0: u32, d1: u32, d2: u32, d3: u64,
}
