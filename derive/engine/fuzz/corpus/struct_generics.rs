#[repr(C)]
#[memcraft(crate = "::memcraft")]
pub struct Foo<'a, T: Copy + 'a, const N: usize = { 1 + 2 }> where T: Default, for<'b> &'b T: Clone {
    pub a: &'a [T; N],
    b: <T as Iterator>::Item,
    c: fn(u8, ...) -> !,
}
