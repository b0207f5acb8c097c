#[repr(u8)]
#[derive(CheckedBitPattern, Contiguous)]
enum E { A = 0x10, B = b'a', C = -1, D(u8, bool) = 7, E { x: u16 } = f::<A, B>(1), F = (|a, b| a)(1, 2) }
