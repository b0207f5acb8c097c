// TransparentWrapper: one field, a chosen field beside zero-sized ones, generics, and errors.
#[derive(TransparentWrapper)]
#[repr(transparent)]
struct Wrapper(u32);

#[derive(TransparentWrapper)]
#[repr(transparent)]
#[transparent(u16)]
struct Tagged<M> { value: u16, marker: ::core::marker::PhantomData<M> }

#[derive(TransparentWrapper)]
#[repr(transparent)]
struct Generic<T: ?Sized> { inner: T }

#[derive(TransparentWrapper)]
#[repr(C)]
struct NotTransparent(u32);

#[derive(TransparentWrapper)]
#[repr(transparent)]
struct Ambiguous { a: u8, b: ::core::marker::PhantomData<u8> }
