//! Pod and NoUninit on generic structs whose absence of padding the type system proves: runs of
//! one element type, lifetimes only, and declared instances. Each is used from generic code
//! bounded by `T: Pod` alone (the impls must hold under exactly that) and through the byte
//! views at run time.
#![allow(dead_code)]

use core::marker::{PhantomData, PhantomPinned};
use core::mem::{align_of, size_of};

use memcraft::{bytes_of, cast_slice, ByteEq, ByteHash, NoUninit, Pod, Zeroable};

// Fields `E` and arrays of it, lengths from const parameters (0 included), and markers.
#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(C)]
struct Run<T, const N: usize, const M: usize> {
    head: T,
    grid: [[T; N]; M],
    tag: PhantomData<fn() -> T>,
    pin: PhantomData<PhantomPinned>,
    unit: (),
}

// A derived run used as a field of another, before and after the element.
#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(C)]
struct Pair<T> {
    a: T,
    b: [T; 1],
}

#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(C)]
struct Nested<T> {
    first: Pair<T>,
    mid: T,
    last: [Pair<T>; 2],
}

// A concrete element type, with a const length.
#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(C)]
struct Rgb {
    r: u8,
    gb: [u8; 2],
}

#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(C)]
struct Row<const N: usize> {
    pixels: [Rgb; N],
    last: Rgb,
}

// A projection as the element.
trait Space {
    type Scalar: Pod;
}
// The derive bounds every type parameter by the trait, this one too.
#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(C)]
struct Metric;
impl Space for Metric {
    type Scalar = f64;
}

#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(C)]
struct Point<S: Space + Copy + 'static> {
    x: S::Scalar,
    rest: [<S as Space>::Scalar; 2],
}

// Packing below the element's alignment still leaves no gap between runs.
#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(C, packed(2))]
struct Packed<T> {
    a: T,
    b: [T; 3],
}

// Markers only: a zero-sized struct.
#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(C)]
struct Tagged<T: 'static> {
    tag: PhantomData<T>,
}

// Lifetimes only: the checks of the item with `'static`.
#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(C)]
struct Record<'a> {
    len: u32,
    src: PhantomData<&'a [u8]>,
}

// Declared instances of a struct with mixed fields.
#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(C)]
#[memcraft(instances(Mixed<u32, u32>, Mixed<u8, [u8; 3]>))]
struct Mixed<A, B> {
    a: A,
    b: B,
}

// NoUninit, with ByteEq and ByteHash, on a run over a parameter without a written bound (an
// array of a `NoUninit` parameter is `NoUninit` only through `Pod`, so the fields are `T`).
#[derive(Clone, Copy, NoUninit, ByteEq, ByteHash)]
#[repr(C)]
struct Flags<T> {
    set: T,
    more: T,
    end: PhantomData<T>,
}

fn as_bytes_generic<T: Pod>(value: T) -> Vec<u8> {
    let run = Run::<T, 2, 2> {
        head: value,
        grid: [[value; 2]; 2],
        tag: PhantomData,
        pin: PhantomData,
        unit: (),
    };
    let nested = Nested {
        first: Pair { a: value, b: [value] },
        mid: value,
        last: [Pair { a: value, b: [value] }; 2],
    };
    let packed = Packed { a: value, b: [value; 3] };
    let mut out = bytes_of(&run).to_vec();
    out.extend_from_slice(bytes_of(&nested));
    out.extend_from_slice(bytes_of(&packed));
    out.extend_from_slice(bytes_of(&Tagged::<T> { tag: PhantomData }));
    out
}

fn needs_pod<T: Pod>() {}

#[test]
fn runs_over_a_parameter_are_pod_for_every_pod_element() {
    let bytes = as_bytes_generic(0x0102_0304u32);
    let unit = 0x0102_0304u32.to_ne_bytes();
    // 5 + 7 + 4 elements, each the value's bytes.
    assert_eq!(bytes.len(), 16 * 4);
    assert!(bytes.chunks(4).all(|c| c == unit));
    assert_eq!(as_bytes_generic(7u8), vec![7u8; 16]);
    assert_eq!(size_of::<Tagged<u64>>(), 0);
    needs_pod::<Run<u16, 0, 3>>();
    needs_pod::<Run<[u8; 3], 4, 0>>();
}

#[test]
fn layouts_add_no_byte_to_the_elements() {
    assert_eq!(size_of::<Run<u64, 3, 2>>(), 8 * 7);
    assert_eq!(size_of::<Run<u8, 0, 0>>(), 1);
    assert_eq!(align_of::<Packed<u64>>(), 2);
    assert_eq!(size_of::<Packed<u64>>(), 32);
    assert_eq!(size_of::<Row<3>>(), 4 * 3);
    assert_eq!(size_of::<Point<Metric>>(), 24);
}

#[test]
fn a_concrete_element_and_a_projection() {
    let row = Row::<2> {
        pixels: [Rgb { r: 1, gb: [2, 3] }, Rgb { r: 4, gb: [5, 6] }],
        last: Rgb { r: 7, gb: [8, 9] },
    };
    assert_eq!(bytes_of(&row), (1..=9).collect::<Vec<u8>>().as_slice());
    let points = [Point::<Metric> { x: 1.0, rest: [2.0, 3.0] }; 2];
    let floats: &[f64] = cast_slice(&points);
    assert_eq!(floats, &[1.0, 2.0, 3.0, 1.0, 2.0, 3.0]);
}

#[test]
fn lifetimes_and_instances() {
    let record = Record { len: 5, src: PhantomData };
    assert_eq!(bytes_of(&record), &5u32.to_ne_bytes());
    let pairs = [Mixed::<u8, [u8; 3]> { a: 1, b: [2, 3, 4] }; 2];
    assert_eq!(cast_slice::<_, u8>(&pairs), &[1, 2, 3, 4, 1, 2, 3, 4]);
    needs_pod::<Mixed<u32, u32>>();
}

#[test]
fn byte_eq_and_hash_follow_no_uninit() {
    use std::collections::hash_map::DefaultHasher;
    use std::hash::{Hash, Hasher};
    let a = Flags { set: 1u16, more: 3, end: PhantomData };
    let b = Flags { set: 1u16, more: 3, end: PhantomData };
    assert!(a == b);
    assert!(a != Flags { set: 1, more: 4, end: PhantomData });
    // Not only Pod elements: bool is NoUninit.
    assert!(
        Flags { set: true, more: false, end: PhantomData }
            != Flags { set: true, more: true, end: PhantomData }
    );
    let hash = |f: &Flags<u16>| {
        let mut h = DefaultHasher::new();
        f.hash(&mut h);
        h.finish()
    };
    assert_eq!(hash(&a), hash(&b));
    assert_eq!(bytes_of(&a), bytes_of(&[1u16, 3]));
}
