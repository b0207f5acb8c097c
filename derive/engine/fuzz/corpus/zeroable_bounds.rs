#[zeroable(bound = "T: Copy, U: 'static")]
#[repr(C, u16)]
enum O<T, U> { None, Some(T, U) }
