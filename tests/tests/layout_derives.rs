//! Pod, AnyBitPattern, Zeroable and NoUninit derived on real types and used through the
//! runtime, so the generated assertions are evaluated by the compiler.

// Many fields are only ever read through their bytes.
#![allow(dead_code)]

use core::marker::PhantomData;
use core::mem::size_of;
use core::num::NonZeroU32;

use memcraft::{AnyBitPattern, CheckedBitPattern, NoUninit, Pod, Zeroable};

fn ne_bytes(parts: &[&[u8]]) -> Vec<u8> {
    parts.concat()
}

#[derive(Clone, Copy, Debug, PartialEq, Pod, Zeroable)]
#[repr(C)]
struct Vertex {
    pos: [f32; 3],
    id: u32,
}

// The padding assertion names up to sixteen field types in one call, and sums more in chunks
// of sixteen: both sides of each boundary, with the sizes mixed so that a chunk summed twice
// or left out would be caught.
#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(C)]
struct SixteenFields(u64, u32, u32, u16, u16, u16, u16, u8, u8, u8, u8, u8, u8, u8, u8, [u8; 8]);

#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(C)]
struct SeventeenFields(u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, [u8; 16]);

#[rustfmt::skip]
#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(C)]
struct ThirtyThreeFields(
    u64, u64, u64, u64, u64, u64, u64, u64, u64, u64, u64, u64, u64, u64, u64, u64,
    u32, u32, u32, u32, u32, u32, u32, u32, u32, u32, u32, u32, u32, u32, u32, u32,
    [u64; 3],
);

#[test]
fn many_fields_are_summed_whole() {
    assert_eq!(memcraft::bytes_of(&<SixteenFields as Zeroable>::zeroed()).len(), 40);
    assert_eq!(memcraft::bytes_of(&<SeventeenFields as Zeroable>::zeroed()).len(), 32);
    assert_eq!(memcraft::bytes_of(&<ThirtyThreeFields as Zeroable>::zeroed()).len(), 216);
}

#[test]
fn pod_structs_round_trip_through_bytes() {
    let vertices =
        [Vertex { pos: [1.0, -2.5, 3.0], id: 7 }, Vertex { pos: [0.5; 3], id: u32::MAX }];
    let bytes: &[u8] = memcraft::cast_slice(&vertices);
    assert_eq!(bytes.len(), 2 * 16);
    assert_eq!(
        &bytes[..16],
        ne_bytes(&[
            &1f32.to_ne_bytes(),
            &(-2.5f32).to_ne_bytes(),
            &3f32.to_ne_bytes(),
            &7u32.to_ne_bytes()
        ])
    );
    assert_eq!(memcraft::bytes_of(&vertices[1]), &bytes[16..]);

    let back: &[Vertex] = memcraft::cast_slice(bytes);
    assert_eq!(back, vertices);
    let words: &[u32] = memcraft::cast_slice(&vertices);
    assert_eq!(words[7], u32::MAX);
    assert_eq!(memcraft::zeroed::<Vertex>(), Vertex { pos: [0.0; 3], id: 0 });
}

// Generic items are accepted when packed to 1 or transparent, with the trait bound on every
// type parameter.
#[derive(Clone, Copy, Debug, PartialEq, Pod, Zeroable)]
#[repr(transparent)]
struct Meters<T>(T);

#[derive(Clone, Copy, Pod, Zeroable)]
#[repr(C, packed)]
struct Pair<A, B> {
    a: A,
    b: B,
}

#[derive(Clone, Copy, NoUninit)]
#[repr(transparent)]
struct Flag<T>(T, PhantomData<T>);

fn requires_pod<T: Pod>(value: &T) -> &[u8] {
    memcraft::bytes_of(value)
}

#[test]
fn generic_transparent_and_packed_structs() {
    let lengths: &[Meters<u16>] = memcraft::cast_slice(&[1u16, 2, 3][..]);
    assert_eq!(lengths, [Meters(1), Meters(2), Meters(3)]);
    assert_eq!(requires_pod(&Meters(0x0102_0304u32)), 0x0102_0304u32.to_ne_bytes());

    let pair = Pair::<u8, u32> { a: 9, b: 0x0a0b_0c0d };
    assert_eq!(size_of::<Pair<u8, u32>>(), 5);
    assert_eq!(requires_pod(&pair), ne_bytes(&[&[9], &0x0a0b_0c0du32.to_ne_bytes()]));
    let zero: Pair<u16, [u8; 3]> = memcraft::zeroed();
    assert_eq!(memcraft::bytes_of(&zero), [0; 5]);

    assert_eq!(memcraft::bytes_of(&Flag(true, PhantomData)), [1]);
    let nonzero = NonZeroU32::new(5).unwrap();
    assert_eq!(memcraft::bytes_of(&Flag(nonzero, PhantomData)), 5u32.to_ne_bytes());
}

#[derive(Clone, Copy, NoUninit)]
#[repr(C, packed)]
struct Packed {
    a: u8,
    b: u32,
}

#[derive(Clone, Copy, NoUninit)]
#[repr(C)]
struct Flags {
    letter: char,
    count: NonZeroU32,
    on: bool,
    grade: u8,
    spare: u16,
}

#[test]
fn no_uninit_structs_show_every_byte() {
    assert_eq!(memcraft::bytes_of(&Packed { a: 1, b: 2 }), ne_bytes(&[&[1], &2u32.to_ne_bytes()]));
    let flags = Flags {
        letter: 'A',
        count: NonZeroU32::new(9).unwrap(),
        on: true,
        grade: 3,
        spare: 0x0506,
    };
    assert_eq!(
        memcraft::bytes_of(&flags),
        ne_bytes(&[
            &('A' as u32).to_ne_bytes(),
            &9u32.to_ne_bytes(),
            &[1, 3],
            &0x0506u16.to_ne_bytes()
        ])
    );
}

#[derive(Debug, PartialEq, Zeroable)]
#[repr(i8)]
enum Level {
    Low(String) = -1,
    Middle(u8, bool, Option<Box<u8>>),
    High = 1,
}

#[derive(Debug, PartialEq, Zeroable)]
#[repr(C)]
enum Shape {
    Empty,
    Circle(f32),
}

#[derive(Debug, PartialEq, Zeroable)]
#[repr(u8)]
enum Maybe<T> {
    Nothing,
    Just(T),
}

// Explicit bounds: only the field types are bounded, so `T` itself need not be zeroable.
#[derive(Debug, PartialEq, Zeroable)]
#[zeroable(bound = "")]
struct Marker<T> {
    count: u32,
    _kind: PhantomData<T>,
}

#[test]
fn zeroable_enums_zero_to_their_zero_variant() {
    // `Middle` follows -1, so it is the variant whose discriminant is 0; `Low`'s String is
    // never required to be zeroable.
    assert_eq!(memcraft::zeroed::<Level>(), Level::Middle(0, false, None));
    assert_ne!(memcraft::zeroed::<Level>(), Level::Low(String::new()));
    assert_eq!(memcraft::zeroed::<Shape>(), Shape::Empty);
    assert_eq!(memcraft::zeroed::<Maybe<u64>>(), Maybe::Nothing);
    assert_eq!(memcraft::zeroed::<Marker<String>>(), Marker { count: 0, _kind: PhantomData });
}

#[derive(Clone, Copy, NoUninit)]
#[repr(u8)]
enum Op {
    Push(u8),
    Pop(i8) = 7,
    Swap { a: u8 },
}

#[derive(Clone, Copy, NoUninit)]
#[repr(C, u16)]
enum Wide {
    Word(u16),
    Pair(u8, u8) = 0x0102,
}

// Both derives define a discriminant enum of the same name, each where the other's is not seen.
#[derive(Clone, Copy, NoUninit, CheckedBitPattern)]
#[repr(C)]
enum CTagged {
    Int(u32),
    Float(f32),
}

#[derive(Clone, Copy, NoUninit)]
#[repr(u16)]
enum Color {
    Red = 1,
    Green = 0x0200,
}

#[test]
fn no_uninit_enums_show_their_tag_and_fields() {
    assert_eq!(memcraft::bytes_of(&Op::Push(5)), [0, 5]);
    assert_eq!(memcraft::bytes_of(&Op::Pop(-1)), [7, 0xff]);
    assert_eq!(memcraft::bytes_of(&Op::Swap { a: 3 }), [8, 3]);
    assert_eq!(
        memcraft::bytes_of(&Wide::Word(0xbeef)),
        ne_bytes(&[&0u16.to_ne_bytes(), &0xbeefu16.to_ne_bytes()])
    );
    assert_eq!(
        memcraft::bytes_of(&Wide::Pair(3, 4)),
        ne_bytes(&[&0x0102u16.to_ne_bytes(), &[3, 4]])
    );
    // A `#[repr(C)]` tag is a C `int`.
    let tag_size = size_of::<CTagged>() - 4;
    let float = memcraft::bytes_of(&CTagged::Float(1.5));
    assert_eq!(float[..tag_size], 1u32.to_ne_bytes()[..tag_size]);
    assert_eq!(float[tag_size..], 1.5f32.to_ne_bytes());
    assert_eq!(memcraft::bytes_of(&CTagged::Int(0))[tag_size..], [0; 4]);
    assert_eq!(memcraft::bytes_of(&Color::Green), 0x0200u16.to_ne_bytes());
}

#[derive(Clone, Copy, Debug, PartialEq, AnyBitPattern)]
#[repr(C)]
struct Stereo {
    left: i16,
    right: i16,
}

#[derive(Clone, Copy, AnyBitPattern)]
union Bits {
    int: u32,
    float: f32,
}

fn requires_zeroable<T: Zeroable>() -> T {
    memcraft::zeroed()
}

#[test]
fn any_bit_pattern_implies_zeroable() {
    assert_eq!(requires_zeroable::<Stereo>(), Stereo { left: 0, right: 0 });
    let bytes = [1u8, 2, 3, 4];
    let sample: Stereo = memcraft::read_from_bytes(&bytes);
    assert_eq!(sample.left.to_ne_bytes(), [1, 2]);
    assert_eq!(sample.right.to_ne_bytes(), [3, 4]);

    let bits: Bits = memcraft::read_from_bytes(&1.0f32.to_ne_bytes());
    // SAFETY: every field of `Bits` is valid for every bit pattern.
    assert_eq!(unsafe { bits.int }, 1.0f32.to_bits());
    assert_eq!(unsafe { requires_zeroable::<Bits>().float }, 0.0);
}

// The same items written out and written by declarative macros, whose `meta`, `vis` and `ty`
// fragments reach the derives inside invisible groups. Discriminants are passed as `tt`: an
// `expr` or `literal` fragment arrives in an invisible group too, which the derives that
// evaluate discriminants refuse as "Not an integer expression".
macro_rules! plain_struct {
    ($(#[$m:meta])* $v:vis struct $name:ident { $($fv:vis $field:ident: $t:ty),* $(,)? }) => {
        $(#[$m])*
        $v struct $name { $($fv $field: $t),* }
    };
}

macro_rules! plain_enum {
    ($(#[$m:meta])* $v:vis enum $name:ident { $($variant:ident $(($($t:ty),*))? $(= $d:tt)?),* $(,)? }) => {
        $(#[$m])*
        $v enum $name { $($variant $(($($t),*))? $(= $d)?),* }
    };
}

plain_struct! {
    #[derive(Clone, Copy, Debug, PartialEq, Pod, Zeroable)]
    #[repr(C)]
    pub struct MacroVertex { pub pos: [f32; 3], pub(crate) id: u32 }
}

plain_enum! {
    #[derive(Clone, Copy, NoUninit)]
    #[repr(u8)]
    pub enum MacroOp { Push(u8), Pop(i8) = 7, Swap(u8) }
}

plain_enum! {
    #[derive(Debug, PartialEq, Zeroable)]
    #[repr(i8)]
    enum MacroLevel { Low(u16) = 2, Middle(u8, bool) = 0, High = 1 }
}

#[test]
fn macro_written_items_derive_like_written_out_ones() {
    let written = Vertex { pos: [1.0, 2.0, 3.0], id: 4 };
    let generated = MacroVertex { pos: [1.0, 2.0, 3.0], id: 4 };
    assert_eq!(memcraft::bytes_of(&written), memcraft::bytes_of(&generated));
    assert_eq!(memcraft::cast::<Vertex, MacroVertex>(written), generated);
    assert_eq!(memcraft::zeroed::<MacroVertex>(), MacroVertex { pos: [0.0; 3], id: 0 });

    assert_eq!(memcraft::bytes_of(&MacroOp::Push(5)), memcraft::bytes_of(&Op::Push(5)));
    assert_eq!(memcraft::bytes_of(&MacroOp::Pop(-1)), memcraft::bytes_of(&Op::Pop(-1)));
    assert_eq!(memcraft::bytes_of(&MacroOp::Swap(3)), [8, 3]);

    assert_eq!(memcraft::zeroed::<MacroLevel>(), MacroLevel::Middle(0, false));
}
