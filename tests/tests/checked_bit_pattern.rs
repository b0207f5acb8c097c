//! CheckedBitPattern derived on structs and enums, with the generated validation run on every
//! byte pattern that matters, through the runtime's `checked` casts.

// Variants and fields are only ever made from bytes.
#![allow(dead_code)]

use core::mem::size_of;

use memcraft::{checked, CastError, CheckedBitPattern};

type Bits<T> = <T as CheckedBitPattern>::Bits;

/// `T` read from `bytes` (at any address), or the reason it is refused.
fn read<T: CheckedBitPattern>(bytes: &[u8]) -> Result<T, CastError> {
    checked::try_read_from_bytes::<T>(bytes)
}

fn concat(parts: &[&[u8]]) -> Vec<u8> {
    parts.concat()
}

// Values with gaps: the `matches!` form of the check.
#[derive(Clone, Copy, Debug, PartialEq, CheckedBitPattern)]
#[repr(u8)]
enum Level {
    Low = 1,
    Mid = 5,
    High = 200,
}

// One run of values: the range form.
#[derive(Clone, Copy, Debug, PartialEq, CheckedBitPattern)]
#[repr(u8)]
enum Direction {
    North = 3,
    East,
    South,
    West,
}

#[test]
fn fieldless_enum_accepts_exactly_its_discriminants() {
    for byte in 0..=u8::MAX {
        let want = match byte {
            1 => Ok(Level::Low),
            5 => Ok(Level::Mid),
            200 => Ok(Level::High),
            _ => Err(CastError::InvalidBitPattern),
        };
        assert_eq!(checked::try_from_bytes::<Level>(&[byte]).copied(), want, "byte {byte}");
        assert_eq!(Level::is_valid_bit_pattern(&byte), want.is_ok(), "byte {byte}");

        let direction = checked::try_cast::<u8, Direction>(byte);
        assert_eq!(direction.is_ok(), (3..=6).contains(&byte), "byte {byte}");
        if let Ok(d) = direction {
            assert_eq!(d as u8, byte);
        }
    }
    assert_eq!(
        checked::try_cast_slice::<u8, Level>(&[5, 1, 200]),
        Ok(&[Level::Mid, Level::Low, Level::High][..])
    );
    assert_eq!(checked::try_cast_slice::<u8, Level>(&[5, 2]), Err(CastError::InvalidBitPattern));
}

// A `#[repr(C)]` fieldless enum: the tag is the integer of the enum's size.
#[derive(Clone, Copy, Debug, PartialEq, CheckedBitPattern)]
#[repr(C)]
enum Mode {
    Off,
    On = 10,
}

#[test]
fn c_fieldless_enum_uses_the_integer_of_its_size() {
    assert_eq!(size_of::<Bits<Mode>>(), size_of::<Mode>());
    assert_eq!(read::<Mode>(&0u32.to_ne_bytes()[..size_of::<Mode>()]), Ok(Mode::Off));
    assert_eq!(read::<Mode>(&10u32.to_ne_bytes()[..size_of::<Mode>()]), Ok(Mode::On));
    assert_eq!(
        read::<Mode>(&1u32.to_ne_bytes()[..size_of::<Mode>()]),
        Err(CastError::InvalidBitPattern)
    );
}

// The integer layout: every variant struct begins with the tag.
#[derive(Clone, Copy, Debug, PartialEq, CheckedBitPattern)]
#[repr(u8)]
enum Message {
    Ping,
    Byte(u8),
    Flag { on: bool } = 7,
    Wide(u16),
}

#[test]
fn integer_enum_with_fields_accepts_exactly_its_tags() {
    assert_eq!(size_of::<Message>(), 4);
    assert_eq!(size_of::<Bits<Message>>(), 4);
    for tag in 0..=u8::MAX {
        // tag, then the variant's fields from byte 1 on (`Wide`'s `u16` at byte 2).
        let bytes = [tag, 1, 0x34, 0x12];
        let want = match tag {
            0 => Ok(Message::Ping),
            1 => Ok(Message::Byte(1)),
            7 => Ok(Message::Flag { on: true }),
            8 => Ok(Message::Wide(u16::from_ne_bytes([0x34, 0x12]))),
            _ => Err(CastError::InvalidBitPattern),
        };
        assert_eq!(read::<Message>(&bytes), want, "tag {tag}");
    }
    // Only the chosen variant's bytes are looked at.
    assert_eq!(read::<Message>(&[7, 2, 0, 0]), Err(CastError::InvalidBitPattern));
    assert_eq!(read::<Message>(&[7, 0, 0xFF, 0xFF]), Ok(Message::Flag { on: false }));
    assert_eq!(read::<Message>(&[1, 2, 0xFF, 0xFF]), Ok(Message::Byte(2)));
}

// The C layout: a tag of the C enum's size, then the union of the variants.
#[derive(Clone, Copy, Debug, PartialEq, CheckedBitPattern)]
#[repr(C)]
enum Shape {
    Dot,
    Glyph(char),
    Toggle { a: bool, b: bool, c: bool, d: bool },
}

#[test]
fn c_enum_with_fields_checks_tag_and_payload() {
    let tag_size = size_of::<Shape>() - 4;
    let shape = |tag: u32, payload: [u8; 4]| concat(&[&tag.to_ne_bytes()[..tag_size], &payload]);
    assert_eq!(size_of::<Bits<Shape>>(), size_of::<Shape>());

    assert_eq!(read::<Shape>(&shape(0, [0xFF; 4])), Ok(Shape::Dot));
    assert_eq!(read::<Shape>(&shape(1, 0x41u32.to_ne_bytes())), Ok(Shape::Glyph('A')));
    assert_eq!(read::<Shape>(&shape(1, 0x1F600u32.to_ne_bytes())), Ok(Shape::Glyph('😀')));
    assert_eq!(
        read::<Shape>(&shape(2, [1, 0, 1, 0])),
        Ok(Shape::Toggle { a: true, b: false, c: true, d: false })
    );
    // Invalid payloads: a surrogate is no char, 2 is no bool.
    assert_eq!(
        read::<Shape>(&shape(1, 0xD800u32.to_ne_bytes())),
        Err(CastError::InvalidBitPattern)
    );
    assert_eq!(
        read::<Shape>(&shape(1, 0x110000u32.to_ne_bytes())),
        Err(CastError::InvalidBitPattern)
    );
    assert_eq!(read::<Shape>(&shape(2, [1, 1, 1, 2])), Err(CastError::InvalidBitPattern));
    // Invalid tags.
    for tag in [3, 4, 0x100, u32::MAX] {
        assert_eq!(
            read::<Shape>(&shape(tag, [0; 4])),
            Err(CastError::InvalidBitPattern),
            "tag {tag}"
        );
    }
}

// `#[repr(C, u16)]`: the C layout with a `u16` tag and explicit discriminants.
#[derive(Clone, Copy, Debug, PartialEq, CheckedBitPattern)]
#[repr(C, u16)]
enum Packet {
    Empty,
    Data(u16),
    Flags(bool, bool) = 9,
    Letter(char),
}

#[test]
fn c_int_enum_with_fields_checks_tag_and_payload() {
    assert_eq!(size_of::<Packet>(), 8);
    let packet = |tag: u16, payload: [u8; 4]| concat(&[&tag.to_ne_bytes(), &[0, 0], &payload]);
    assert_eq!(read::<Packet>(&packet(0, [9; 4])), Ok(Packet::Empty));
    assert_eq!(
        read::<Packet>(&packet(1, [7, 0, 9, 9])),
        Ok(Packet::Data(u16::from_ne_bytes([7, 0])))
    );
    assert_eq!(read::<Packet>(&packet(9, [1, 0, 9, 9])), Ok(Packet::Flags(true, false)));
    assert_eq!(read::<Packet>(&packet(10, 0x7Au32.to_ne_bytes())), Ok(Packet::Letter('z')));
    assert_eq!(read::<Packet>(&packet(9, [1, 2, 0, 0])), Err(CastError::InvalidBitPattern));
    assert_eq!(
        read::<Packet>(&packet(10, 0xD800u32.to_ne_bytes())),
        Err(CastError::InvalidBitPattern)
    );
    for tag in [2, 8, 11, 0x100, u16::MAX] {
        assert_eq!(
            read::<Packet>(&packet(tag, [0; 4])),
            Err(CastError::InvalidBitPattern),
            "tag {tag}"
        );
    }
}

// Derived types inside derived types validate through each other.
#[derive(Clone, Copy, Debug, PartialEq, CheckedBitPattern)]
#[repr(C)]
struct Pixel {
    level: Level,
    lit: bool,
}

#[derive(Clone, Copy, Debug, PartialEq, CheckedBitPattern)]
#[repr(u8)]
enum Layer {
    Empty,
    Single(Pixel),
    Double(Pixel, Pixel),
}

#[derive(Clone, Copy, Debug, PartialEq, CheckedBitPattern)]
#[repr(transparent)]
enum Framed {
    Only(Layer),
}

#[test]
fn nested_types_validate_through_each_other() {
    let low_on = Pixel { level: Level::Low, lit: true };
    let high_off = Pixel { level: Level::High, lit: false };
    assert_eq!(read::<Pixel>(&[1, 1]), Ok(low_on));
    assert_eq!(read::<Pixel>(&[2, 1]), Err(CastError::InvalidBitPattern));
    assert_eq!(read::<Pixel>(&[1, 2]), Err(CastError::InvalidBitPattern));

    assert_eq!(read::<Layer>(&[0, 0, 0, 0, 0]), Ok(Layer::Empty));
    assert_eq!(read::<Layer>(&[1, 1, 1, 0, 0]), Ok(Layer::Single(low_on)));
    assert_eq!(read::<Layer>(&[2, 1, 1, 200, 0]), Ok(Layer::Double(low_on, high_off)));
    assert_eq!(read::<Layer>(&[2, 1, 1, 201, 0]), Err(CastError::InvalidBitPattern));
    assert_eq!(read::<Layer>(&[1, 5, 3, 0, 0]), Err(CastError::InvalidBitPattern));
    assert_eq!(read::<Layer>(&[3, 1, 1, 1, 1]), Err(CastError::InvalidBitPattern));

    assert_eq!(
        read::<Framed>(&[1, 5, 0, 0, 0]),
        Ok(Framed::Only(Layer::Single(Pixel { level: Level::Mid, lit: false })))
    );
    assert_eq!(read::<Framed>(&[1, 5, 2, 0, 0]), Err(CastError::InvalidBitPattern));
}

#[derive(Clone, Copy, Debug, PartialEq, CheckedBitPattern)]
#[repr(C)]
struct Pair {
    count: u8,
    ready: bool,
}

#[derive(Clone, Copy, Debug, PartialEq, CheckedBitPattern)]
#[repr(C)]
struct Code(u16, char);

#[derive(Clone, Copy, Debug, PartialEq, CheckedBitPattern)]
#[repr(C, packed)]
struct Packed {
    a: u8,
    b: char,
}

#[derive(Clone, Copy, Debug, PartialEq, CheckedBitPattern)]
#[repr(C)]
struct Unit;

#[test]
fn structs_validate_every_field() {
    assert_eq!(read::<Pair>(&[3, 1]), Ok(Pair { count: 3, ready: true }));
    assert_eq!(read::<Pair>(&[3, 2]), Err(CastError::InvalidBitPattern));
    let code = concat(&[&7u16.to_ne_bytes(), &[0, 0], &0x263Au32.to_ne_bytes()]);
    assert_eq!(read::<Code>(&code), Ok(Code(7, '☺')));
    let bad = concat(&[&7u16.to_ne_bytes(), &[0, 0], &0xDFFFu32.to_ne_bytes()]);
    assert_eq!(read::<Code>(&bad), Err(CastError::InvalidBitPattern));
    // A packed struct's unaligned field is read through a copy.
    assert_eq!(size_of::<Bits<Packed>>(), 5);
    assert_eq!(
        read::<Packed>(&concat(&[&[9], &0x41u32.to_ne_bytes()])),
        Ok(Packed { a: 9, b: 'A' })
    );
    assert_eq!(
        read::<Packed>(&concat(&[&[9], &0xD800u32.to_ne_bytes()])),
        Err(CastError::InvalidBitPattern)
    );
    assert_eq!(read::<Unit>(&[]), Ok(Unit));
}

#[test]
fn bits_types_print_with_debug() {
    let pair: Bits<Pair> = memcraft::read_from_bytes(&[3, 2]);
    // A field shows its bytes: they are not yet known to be a valid value.
    assert_eq!(format!("{pair:?}"), "PairBits { count: [3], ready: [2] }");
    let code: Bits<Code> = memcraft::read_from_bytes(&concat(&[
        &5u16.to_ne_bytes(),
        &[0, 0],
        &0xD800u32.to_ne_bytes(),
    ]));
    assert_eq!(
        format!("{code:?}"),
        format!(
            "CodeBits {{ field0: {:?}, field1: {:?} }}",
            5u16.to_ne_bytes(),
            0xD800u32.to_ne_bytes()
        )
    );
    let packed: Bits<Packed> = memcraft::read_from_bytes(&concat(&[&[1], &66u32.to_ne_bytes()]));
    assert_eq!(
        format!("{packed:?}"),
        format!("PackedBits {{ a: [1], b: {:?} }}", 66u32.to_ne_bytes())
    );
    let unit: Bits<Unit> = memcraft::read_from_bytes(&[]);
    assert_eq!(format!("{unit:?}"), "UnitBits");
    let pixel: Bits<Pixel> = memcraft::read_from_bytes(&[4, 1]);
    assert_eq!(format!("{pixel:?}"), "PixelBits { level: [4], lit: [1] }");

    let message: Bits<Message> = memcraft::read_from_bytes(&[7, 1, 0, 0]);
    assert_eq!(format!("{message:?}"), "MessageBits { tag: 7, .. }");
    let shape: Bits<Shape> = memcraft::read_from_bytes(&vec![0; size_of::<Shape>()]);
    assert_eq!(format!("{shape:?}"), "ShapeBits { tag: 0, payload: ShapeVariants { .. } }");
}

// Negative and scattered discriminants of a C enum: its bits are the signed integer of its size.
#[derive(Clone, Copy, Debug, PartialEq, CheckedBitPattern)]
#[repr(C)]
enum Offset {
    Back = -1,
    Here,
    Far = -5,
}

// Many scattered values (the slice form of the check).
#[derive(Clone, Copy, Debug, PartialEq, CheckedBitPattern)]
#[repr(i16)]
enum Prime {
    P2 = 2,
    P3 = 3,
    P5 = 5,
    P7 = 7,
    P11 = 11,
    P13 = 13,
    P17 = 17,
    P19 = 19,
    P23 = 23,
    P29 = 29,
    P31 = 31,
    P37 = 37,
    P41 = 41,
    P43 = 43,
    P47 = 47,
    P53 = 53,
    P59 = 59,
    N = -1000,
}

#[test]
fn c_enums_with_negative_discriminants_and_scattered_values() {
    assert_eq!(size_of::<Bits<Offset>>(), size_of::<Offset>());
    for value in -8i64..8 {
        let bytes = value.to_ne_bytes();
        let bytes = if cfg!(target_endian = "little") {
            &bytes[..size_of::<Offset>()]
        } else {
            &bytes[8 - size_of::<Offset>()..]
        };
        let want = match value {
            -1 => Ok(Offset::Back),
            0 => Ok(Offset::Here),
            -5 => Ok(Offset::Far),
            _ => Err(CastError::InvalidBitPattern),
        };
        assert_eq!(read::<Offset>(bytes), want, "value {value}");
    }
    let primes = [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, -1000];
    for value in -1001i16..=60 {
        let got = checked::try_cast::<i16, Prime>(value);
        assert_eq!(got.is_ok(), primes.contains(&value), "value {value}");
        if let Ok(p) = got {
            assert_eq!(p as i16, value);
        }
    }
}

// `Self` in a field, variant attributes meant for other derives, variants named like the
// generated union's tag field and like associated items.
#[derive(Clone, Copy, Debug, Default, PartialEq, CheckedBitPattern)]
#[repr(C)]
struct Own {
    flag: bool,
    own: core::marker::PhantomData<Self>,
}

#[derive(Clone, Copy, Debug, Default, CheckedBitPattern)]
#[repr(C)]
#[allow(non_camel_case_types)]
enum Attributed {
    /// Documented.
    Flag(bool),
    #[default]
    Empty,
    Own(core::marker::PhantomData<Self>),
}

#[derive(Clone, Copy, Debug, CheckedBitPattern)]
#[repr(u8)]
#[allow(non_camel_case_types)]
enum Colliding {
    __tag(bool),
    Bits,
    Int,
}

#[test]
fn names_and_attributes_of_the_user_change_nothing() {
    assert_eq!(
        checked::try_from_bytes::<Own>(&[1]).copied(),
        Ok(Own { flag: true, own: Default::default() })
    );
    assert!(checked::try_from_bytes::<Own>(&[2]).is_err());

    let mut bytes = vec![0u8; size_of::<Attributed>()];
    // A C enum's tag is a C `int`; the payload follows it.
    let tag = size_of::<core::ffi::c_int>();
    for (tag_value, flag, valid) in
        [(0u32, 1u8, true), (0, 2, false), (1, 9, true), (2, 9, true), (3, 0, false)]
    {
        bytes[..tag].copy_from_slice(&tag_value.to_ne_bytes()[..tag]);
        bytes[tag] = flag;
        assert_eq!(read::<Attributed>(&bytes).is_ok(), valid, "{tag_value} {flag}");
    }

    for tag in 0..=u8::MAX {
        for flag in 0..=2u8 {
            let valid = checked::try_from_bytes::<Colliding>(&[tag, flag]).is_ok();
            assert_eq!(valid, (tag == 0 && flag <= 1) || tag == 1 || tag == 2, "{tag} {flag}");
        }
    }
}
