// Contiguous: ranges from implicit and explicit discriminants, signed ones, and the errors.
#[derive(Contiguous)]
#[repr(u8)]
enum Small { A, B, C }

#[derive(Contiguous)]
#[repr(i16)]
enum Signed { Low = -2, Mid = -1, Zero = 0, High = 1 }

#[derive(Contiguous)]
#[repr(u32)]
enum Shuffled { C = 12, A = 10, B = 11 }

#[derive(Contiguous)]
#[repr(u8)]
enum Gap { A = 1, B = 3 }

#[derive(Contiguous)]
#[repr(u8)]
enum TooLarge { A = 255, B = 256 }

#[derive(Contiguous)]
enum NoRepr { A, B }

#[derive(Contiguous)]
#[repr(u8)]
enum WithFields { A(u8), B }
