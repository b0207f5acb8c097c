//! `ByteEq` and `ByteHash` on real types: equality is equality of bytes, and hashing feeds the
//! hasher the value's bytes.

use std::collections::hash_map::DefaultHasher;
use std::hash::{Hash, Hasher};

use memcraft::{ByteEq, ByteHash, NoUninit};

#[derive(Clone, Copy, Debug, NoUninit, ByteEq, ByteHash)]
#[repr(C)]
struct Sample {
    id: u32,
    value: f32,
}

#[derive(Clone, Copy, NoUninit, ByteEq, ByteHash)]
#[repr(u8)]
enum Level {
    Low,
    High = 9,
}

/// A generic type: the derives add no bound, the hand-written `NoUninit` carries the one needed.
#[derive(Clone, Copy, ByteEq, ByteHash)]
#[repr(transparent)]
struct Wrapped<const N: usize>([u16; N]);
// SAFETY: transparent over an array of integers: no padding, no uninitialised bytes.
unsafe impl<const N: usize> NoUninit for Wrapped<N> {}

/// A parameter named like the hasher's in the generated methods.
#[derive(Clone, Copy, ByteEq, ByteHash)]
#[repr(transparent)]
struct Hashed<H: NoUninit>(H);
// SAFETY: transparent over a `NoUninit` value.
unsafe impl<H: NoUninit> NoUninit for Hashed<H> {}

#[test]
fn a_parameter_named_h_is_hashed_as_bytes() {
    let value = Hashed(0x0102_0304u32);
    assert_eq!(hash_of(|h| value.hash(h)), hash_of(|h| h.write(&0x0102_0304u32.to_ne_bytes())));
    assert!(value == Hashed(0x0102_0304u32));
}

fn hash_of(feed: impl FnOnce(&mut DefaultHasher)) -> u64 {
    let mut hasher = DefaultHasher::new();
    feed(&mut hasher);
    hasher.finish()
}

#[test]
fn floats_compare_by_bit_pattern() {
    let zero = Sample { id: 1, value: 0.0 };
    let negative_zero = Sample { id: 1, value: -0.0 };
    assert_eq!(0.0f32, -0.0f32);
    assert_ne!(zero, negative_zero);
    let nan = Sample { id: 1, value: f32::NAN };
    assert!(f32::NAN.partial_cmp(&f32::NAN).is_none(), "unequal as floats");
    assert_eq!(nan, nan);
    assert_ne!(Sample { id: 1, value: 2.0 }, Sample { id: 2, value: 2.0 });
    assert!(Level::High == Level::High && Level::Low != Level::High);
    assert!(Wrapped([1, 2, 3]) == Wrapped([1, 2, 3]) && Wrapped([1, 2, 3]) != Wrapped([1, 2, 4]));
}

#[test]
fn a_value_hashes_as_its_bytes() {
    let s = Sample { id: 7, value: 1.5 };
    assert_eq!(hash_of(|h| s.hash(h)), hash_of(|h| h.write(memcraft::bytes_of(&s))));
    assert_eq!(hash_of(|h| Level::High.hash(h)), hash_of(|h| h.write(&[9])));
    let w = Wrapped([0x0102, 0x0304]);
    assert_eq!(hash_of(|h| w.hash(h)), hash_of(|h| h.write(memcraft::bytes_of(&w))));
    // Different bytes, different hashes (for these values and this hasher).
    assert_ne!(hash_of(|h| s.hash(h)), hash_of(|h| Sample { id: 8, value: 1.5 }.hash(h)));
}

#[test]
fn a_slice_hashes_as_all_its_bytes() {
    let samples =
        [Sample { id: 1, value: 1.0 }, Sample { id: 2, value: -1.0 }, Sample { id: 3, value: 0.5 }];
    let all_bytes: &[u8] = memcraft::cast_slice(&samples);
    assert_eq!(all_bytes.len(), 24);
    assert_eq!(hash_of(|h| Sample::hash_slice(&samples, h)), hash_of(|h| h.write(all_bytes)));
    // A slice hashed through `Hash for [T]` is its length, then the bytes in one piece.
    assert_eq!(
        hash_of(|h| samples[..].hash(h)),
        hash_of(|h| {
            h.write_usize(samples.len());
            h.write(all_bytes);
        })
    );
    let empty: [Sample; 0] = [];
    assert_eq!(hash_of(|h| Sample::hash_slice(&empty, h)), hash_of(|h| h.write(&[])));
}
