//! The byte-order types of `memcraft::endian`: their layout, their bytes, and comparisons
//! by value.

use std::collections::hash_map::DefaultHasher;
use std::hash::{Hash, Hasher};
use std::mem::{align_of, size_of};

use memcraft::endian::{
    BigEndian, ByteOrder, LittleEndian, NativeEndian, NetworkEndian, F32, F64, I128, I16, I32, I64,
    U128, U16, U32, U64,
};
use memcraft::{Pod, Zeroable};

fn hash_of<T: Hash>(value: &T) -> u64 {
    let mut hasher = DefaultHasher::new();
    value.hash(&mut hasher);
    hasher.finish()
}

/// For each integer type and each order: layout, bytes, round trips, `Debug`, `Hash`, and
/// sorting by value. The values are chosen so that sorting by bytes would differ: in little
/// endian 256 (bytes `00 01`) is above 2 (`02 00`), and in big endian a negative number
/// starts with `FF`.
macro_rules! integer_cases {
    ($($name:ident($int:ident);)*) => {$({
        for_each_order!($name, $int, BigEndian, to_be_bytes);
        for_each_order!($name, $int, LittleEndian, to_le_bytes);
    })*};
}

macro_rules! for_each_order {
    ($name:ident, $int:ident, $order:ident, $to_bytes:ident) => {{
        type T = $name<$order>;
        let context = concat!(stringify!($name), "<", stringify!($order), ">");
        assert_eq!((size_of::<T>(), align_of::<T>()), (size_of::<$int>(), 1), "{context}");

        // Below zero: -3, -2 and -1 for a signed type, the three largest for an unsigned one.
        let below_zero = [0, 1, 2].map(|v: $int| v.wrapping_sub(3));
        let mut values: Vec<$int> = vec![0, 1, 2, 255, 256, 258, 0x7F, $int::MAX, $int::MIN];
        values.extend(below_zero);
        for &value in &values {
            let stored = T::new(value);
            assert_eq!(stored.get(), value, "{context}");
            assert_eq!(memcraft::bytes_of(&stored), value.$to_bytes(), "{context} {value}");
            assert_eq!(stored.to_bytes(), value.$to_bytes(), "{context}");
            assert_eq!(T::from_bytes(value.$to_bytes()), stored, "{context}");
            assert_eq!($int::from(stored), value, "{context}");
            assert_eq!(T::from(value), stored, "{context}");
            let mut set = T::default();
            set.set(value);
            assert_eq!(set, stored, "{context}");
            assert_eq!(
                format!("{stored:?} {stored} {stored:x?}"),
                format!("{value:?} {value} {value:x?}")
            );
            assert_eq!(hash_of(&stored), hash_of(&value), "{context} {value}");
        }

        let mut by_value = values.clone();
        by_value.sort_unstable();
        let mut stored: Vec<T> = values.iter().map(|&v| T::new(v)).collect();
        stored.sort_unstable();
        assert_eq!(stored.iter().map(|s| s.get()).collect::<Vec<_>>(), by_value, "{context}");
        let (low, high) = (T::new(2), T::new(256));
        assert!(low < high && high > low && low != high, "{context}");
        assert_eq!(T::default().get(), 0, "{context}");
        assert_eq!(T::zeroed(), T::new(0), "{context}");
    }};
}

#[test]
fn integers_round_trip_in_their_byte_order_and_compare_by_value() {
    integer_cases! {
        U16(u16);
        U32(u32);
        U64(u64);
        U128(u128);
        I16(i16);
        I32(i32);
        I64(i64);
        I128(i128);
    }
}

macro_rules! float_cases {
    ($($name:ident($float:ident, $order:ident, $to_bytes:ident);)*) => {$({
        type T = $name<$order>;
        let context = concat!(stringify!($name), "<", stringify!($order), ">");
        assert_eq!((size_of::<T>(), align_of::<T>()), (size_of::<$float>(), 1), "{context}");

        let values = [
            0.0, -0.0, 1.5, -1.5, -2.0, $float::MIN_POSITIVE, $float::MAX, $float::MIN,
            $float::INFINITY, $float::NEG_INFINITY,
        ];
        for value in values {
            let stored = T::new(value);
            // Bits, not values: -0.0 must keep its sign.
            assert_eq!(stored.get().to_bits(), value.to_bits(), "{context} {value}");
            assert_eq!(memcraft::bytes_of(&stored), value.$to_bytes(), "{context} {value}");
            assert_eq!($float::from(T::from(value)).to_bits(), value.to_bits(), "{context}");
            assert_eq!(format!("{stored:?} {stored}"), format!("{value:?} {value}"));
        }

        // A NaN keeps its payload through the bytes, and compares as a NaN does.
        let nan = $float::from_bits($float::NAN.to_bits() | 1);
        let stored = T::new(nan);
        assert_eq!(stored.get().to_bits(), nan.to_bits(), "{context}");
        assert!(stored != stored && stored.partial_cmp(&stored).is_none(), "{context}");
        assert_eq!(T::new(0.0), T::new(-0.0), "{context}");

        let mut by_value = values.to_vec();
        by_value.sort_by(|a, b| a.partial_cmp(b).unwrap());
        let mut stored: Vec<T> = values.iter().map(|&v| T::new(v)).collect();
        stored.sort_by(|a, b| a.partial_cmp(b).unwrap());
        assert_eq!(stored.iter().map(|s| s.get()).collect::<Vec<_>>(), by_value, "{context}");
        assert!(T::new(-2.0) < T::new(-1.5) && T::new(1.5) > T::new(-2.0), "{context}");
        assert_eq!(T::default().get().to_bits(), 0, "{context}");
    })*};
}

#[test]
fn floats_round_trip_their_bits_and_compare_as_floats() {
    float_cases! {
        F32(f32, BigEndian, to_be_bytes);
        F32(f32, LittleEndian, to_le_bytes);
        F64(f64, BigEndian, to_be_bytes);
        F64(f64, LittleEndian, to_le_bytes);
    }
}

#[test]
fn the_orders_are_zero_sized_markers_and_the_aliases_name_the_right_one() {
    fn marker<O: ByteOrder>(order: O) -> (usize, usize, O) {
        (size_of::<O>(), align_of::<O>(), order)
    }
    assert_eq!(marker(BigEndian), (0, 1, BigEndian));
    assert_eq!(marker(LittleEndian), (0, 1, LittleEndian));

    assert_eq!(U32::<NetworkEndian>::new(0x7F00_0001).to_bytes(), [127, 0, 0, 1]);
    assert_eq!(U32::<NativeEndian>::new(0x0102_0304).to_bytes(), 0x0102_0304u32.to_ne_bytes());
    assert_eq!(I16::<NativeEndian>::new(-2).to_bytes(), (-2i16).to_ne_bytes());
}

#[test]
fn new_and_get_are_const() {
    const STORED: F64<BigEndian> = F64::new(-0.25);
    const VALUE: f64 = STORED.get();
    const NEGATIVE: I32<LittleEndian> = I32::new(-5);
    assert_eq!(VALUE, -0.25);
    assert_eq!(STORED.to_bytes(), (-0.25f64).to_be_bytes());
    assert_eq!(NEGATIVE.get(), -5);
    const BYTES: [u8; 4] = F32::<LittleEndian>::new(1.0).to_bytes();
    assert_eq!(BYTES, 1.0f32.to_le_bytes());
}

/// The reason for alignment 1: a derived header of mixed orders has no padding and can be
/// read from any offset in a buffer.
#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, Pod, Zeroable)]
#[repr(C)]
struct Header {
    magic: U32<BigEndian>,
    len: U16<LittleEndian>,
    offset: I64<BigEndian>,
}

#[test]
fn derived_types_hold_endian_fields_without_padding() {
    assert_eq!((size_of::<Header>(), align_of::<Header>()), (14, 1));
    let mut buffer = vec![0xEE];
    buffer.extend_from_slice(&[0xCA, 0xFE, 0xBA, 0xBE, 0x10, 0x00]);
    buffer.extend_from_slice(&(-3i64).to_be_bytes());
    let header: &Header = memcraft::from_bytes(&buffer[1..]);
    assert_eq!((header.magic.get(), header.len.get(), header.offset.get()), (0xCAFE_BABE, 16, -3));
    assert_eq!(format!("{:?}", header.len), "16");

    let headers: &[Header] = memcraft::cast_slice(&buffer[1..]);
    assert_eq!(headers, [*header]);
}
