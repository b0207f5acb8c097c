#[repr(transparent)]
#[transparent(u16)]
struct W<X> { inner: u16, extra: core::marker::PhantomData<X> }
