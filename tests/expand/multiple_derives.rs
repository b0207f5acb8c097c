// One item with all the derives that fit it, inside a module; then a lifetime parameter, which
// the derives that check padding refuse.
mod inner {
    #[derive(Clone, Copy, Pod, Zeroable, NoUninit, AnyBitPattern, CheckedBitPattern, ByteEq, ByteHash)]
    #[repr(C)]
    pub struct Sample {
        pub values: [u16; 4],
        pub flag: u32,
    }
}

#[derive(Clone, Copy, Pod, Zeroable, NoUninit, AnyBitPattern, CheckedBitPattern, ByteEq, ByteHash)]
#[repr(C)]
pub struct Borrowing<'a> {
    pub values: [u16; 4],
    pub marker: ::core::marker::PhantomData<&'a u8>,
}
