use memcraft::AnyBitPattern;

#[derive(Clone, Copy, AnyBitPattern)] //~ ERROR@23 Deriving AnyBitPattern is not supported for enums
#[repr(u8)]
pub enum E {
    A,
}
