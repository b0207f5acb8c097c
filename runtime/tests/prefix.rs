//! Values at the front and back of byte buffers, slices from the front, and writes into
//! buffers, with their checked twins.

mod support;

use core::num::NonZeroU32;

use memcraft::{checked, CastError};
use support::Aligned;

use CastError::{AlignmentMismatch, InvalidBitPattern, SizeMismatch};

/// Bytes 0, 1, 2, ...: every window of the buffer reads as a different word, so a split at
/// the wrong place shows.
fn counting() -> Aligned<32> {
    let mut bytes = [0u8; 32];
    for (i, byte) in bytes.iter_mut().enumerate() {
        *byte = i as u8;
    }
    Aligned::new(bytes)
}

fn word(bytes: &[u8]) -> u32 {
    u32::from_ne_bytes(bytes.try_into().unwrap())
}

/// Whether a view split at `at` should be refused for size or alignment: one row of the
/// tables below.
struct Case {
    name: &'static str,
    /// Where the input starts in the buffer, and its length.
    start: usize,
    len: usize,
    prefix: Result<(), CastError>,
    suffix: Result<(), CastError>,
}

const fn case(
    name: &'static str,
    start: usize,
    len: usize,
    prefix: Result<(), CastError>,
    suffix: Result<(), CastError>,
) -> Case {
    Case { name, start, len, prefix, suffix }
}

/// The views of a `u32` at each end of inputs of several lengths and addresses (the buffer is
/// aligned for it at offset 0).
const VIEW_CASES: [Case; 9] = [
    case("empty", 0, 0, Err(SizeMismatch), Err(SizeMismatch)),
    case("short", 0, 3, Err(SizeMismatch), Err(SizeMismatch)),
    case("exact", 0, 4, Ok(()), Ok(())),
    case("long, both ends aligned", 0, 12, Ok(()), Ok(())),
    case("long, end misaligned", 0, 9, Ok(()), Err(AlignmentMismatch)),
    case("start misaligned, end aligned", 1, 7, Err(AlignmentMismatch), Ok(())),
    case("misaligned, exact", 1, 4, Err(AlignmentMismatch), Err(AlignmentMismatch)),
    // Both wrong: the length is reported.
    case("misaligned, short", 1, 3, Err(SizeMismatch), Err(SizeMismatch)),
    case("misaligned, empty", 1, 0, Err(SizeMismatch), Err(SizeMismatch)),
];

#[test]
fn views_at_either_end_check_length_then_alignment() {
    let buffer = counting();
    for case in &VIEW_CASES {
        let input = &buffer.0[case.start..case.start + case.len];
        let expected_prefix = case.prefix.map(|()| (word(&input[..4]), &input[4..]));
        let got = memcraft::try_from_prefix::<u32>(input).map(|(value, rest)| (*value, rest));
        assert_eq!(got, expected_prefix, "from_prefix, {}", case.name);
        let got = checked::try_from_prefix::<u32>(input).map(|(value, rest)| (*value, rest));
        assert_eq!(got, expected_prefix, "checked::from_prefix, {}", case.name);

        let at = input.len().saturating_sub(4);
        let expected_suffix = case.suffix.map(|()| (&input[..at], word(&input[at..])));
        let got = memcraft::try_from_suffix::<u32>(input).map(|(rest, value)| (rest, *value));
        assert_eq!(got, expected_suffix, "from_suffix, {}", case.name);
        let got = checked::try_from_suffix::<u32>(input).map(|(rest, value)| (rest, *value));
        assert_eq!(got, expected_suffix, "checked::from_suffix, {}", case.name);
    }
}

#[test]
fn mutable_views_at_either_end_write_through_and_refuse_like_the_shared_ones() {
    for case in &VIEW_CASES {
        let range = case.start..case.start + case.len;
        let mut buffer = counting();
        let input = &mut buffer.0[range.clone()];
        match memcraft::try_from_prefix_mut::<u32>(input) {
            Ok((value, rest)) => {
                *value = u32::MAX;
                rest.fill(0xAA);
            }
            Err(error) => assert_eq!(Err(error), case.prefix, "from_prefix_mut, {}", case.name),
        }
        if case.prefix.is_ok() {
            let input = &buffer.0[range.clone()];
            assert_eq!(input[..4], [0xFF; 4], "{}", case.name);
            assert!(input[4..].iter().all(|&b| b == 0xAA), "{}", case.name);
        }

        let mut buffer = counting();
        let mut twin = counting();
        let input = &mut buffer.0[range.clone()];
        let twin_input = &mut twin.0[range.clone()];
        match (
            memcraft::try_from_suffix_mut::<u32>(input),
            checked::try_from_suffix_mut::<u32>(twin_input),
        ) {
            (Ok((rest, value)), Ok((twin_rest, twin_value))) => {
                *value = 7;
                *twin_value = 7;
                assert_eq!((rest.len(), twin_rest.len()), (case.len - 4, case.len - 4));
            }
            (Err(error), Err(twin_error)) => {
                assert_eq!(
                    (Err(error), Err(twin_error)),
                    (case.suffix, case.suffix),
                    "{}",
                    case.name
                )
            }
            _ => panic!("checked::from_suffix_mut disagrees on {}", case.name),
        }
        if case.suffix.is_ok() {
            let end = range.end;
            assert_eq!(word(&buffer.0[end - 4..end]), 7, "{}", case.name);
            assert_eq!(buffer.0, twin.0, "{}", case.name);
        }
    }
}

#[test]
fn zero_sized_views_take_nothing_from_any_buffer() {
    let buffer = counting();
    for input in [buffer.aligned(0), buffer.misaligned(0), buffer.misaligned(3)] {
        assert_eq!(memcraft::try_from_prefix::<[u64; 0]>(input), Ok((&[], input)));
        assert_eq!(memcraft::try_from_suffix::<()>(input), Ok((input, &())));
        assert_eq!(memcraft::try_read_from_prefix::<()>(input), Ok(((), input)));
        assert_eq!(
            memcraft::try_slice_from_prefix::<()>(input, usize::MAX).map(|(s, r)| (s.len(), r)),
            Ok((usize::MAX, input))
        );
    }
}

#[test]
fn reads_at_either_end_accept_any_address_but_need_the_bytes() {
    let buffer = counting();
    // (where the input starts, its length, whether it holds a u32)
    let cases =
        [(0, 0, false), (1, 3, false), (0, 4, true), (1, 4, true), (1, 9, true), (3, 29, true)];
    for (start, len, enough) in cases {
        let input = &buffer.0[start..start + len];
        let prefix = memcraft::try_read_from_prefix::<u32>(input);
        let suffix = memcraft::try_read_from_suffix::<u32>(input);
        if enough {
            let at = len - 4;
            assert_eq!(prefix, Ok((word(&input[..4]), &input[4..])), "{start}+{len}");
            assert_eq!(suffix, Ok((&input[..at], word(&input[at..]))), "{start}+{len}");
        } else {
            assert_eq!((prefix, suffix), (Err(SizeMismatch), Err(SizeMismatch)), "{start}+{len}");
        }
    }
    // A long value from a misaligned start.
    let (pair, rest) = memcraft::read_from_prefix::<[u64; 2]>(buffer.misaligned(20));
    assert_eq!(memcraft::bytes_of(&pair), &buffer.0[1..17]);
    assert_eq!(rest, &buffer.0[17..21]);
}

#[test]
fn slices_from_the_front_check_the_count_then_the_address() {
    let buffer = counting();
    // (input start, length, count, expected: the rest's length or the error)
    let cases: [(usize, usize, usize, Result<usize, CastError>); 10] = [
        (0, 0, 0, Ok(0)),
        (1, 3, 0, Ok(3)),
        (0, 8, 2, Ok(0)),
        (0, 11, 2, Ok(3)),
        (0, 7, 2, Err(SizeMismatch)),
        (0, 0, 1, Err(SizeMismatch)),
        (1, 8, 2, Err(AlignmentMismatch)),
        (1, 7, 2, Err(SizeMismatch)),
        // count * 4 overflows a usize: refused, not wrapped round to a small length.
        (0, 16, usize::MAX / 2, Err(SizeMismatch)),
        (0, 16, usize::MAX / 4 + 1, Err(SizeMismatch)),
    ];
    for (start, len, count, expected) in cases {
        let input = &buffer.0[start..start + len];
        let got = memcraft::try_slice_from_prefix::<u32>(input, count);
        let checked_got = checked::try_slice_from_prefix::<u32>(input, count);
        assert_eq!(got, checked_got, "{start}+{len}, {count}");
        match expected {
            Ok(rest_len) => {
                let (elements, rest) = got.unwrap();
                let words: Vec<u32> = input[..4 * count].chunks(4).map(word).collect();
                assert_eq!(
                    (elements, rest.len()),
                    (&words[..], rest_len),
                    "{start}+{len}, {count}"
                );
                assert_eq!(rest, &input[4 * count..]);
            }
            Err(error) => assert_eq!(got, Err(error), "{start}+{len}, {count}"),
        }
    }
}

/// Zero bytes from offset 8: a `NonZeroU32` at 8 or 9 is invalid.
fn with_zero_word() -> Aligned<16> {
    let mut bytes = [0x11u8; 16];
    bytes[8..13].fill(0);
    Aligned::new(bytes)
}

#[test]
fn checked_views_refuse_invalid_bytes_after_the_layout_checks() {
    let buffer = with_zero_word();
    let valid = NonZeroU32::new(0x1111_1111).unwrap();
    let all = &buffer.0[..12];
    assert_eq!(checked::try_from_prefix::<NonZeroU32>(all), Ok((&valid, &all[4..])));
    assert_eq!(checked::try_from_suffix::<NonZeroU32>(all), Err(InvalidBitPattern));
    assert_eq!(checked::try_read_from_suffix::<NonZeroU32>(all), Err(InvalidBitPattern));
    assert_eq!(checked::try_read_from_prefix::<NonZeroU32>(all), Ok((valid, &all[4..])));
    // Invalid and misaligned: the address is reported, the bytes never looked at.
    assert_eq!(checked::try_from_prefix::<NonZeroU32>(&buffer.0[9..13]), Err(AlignmentMismatch));
    // Invalid and short: the length.
    assert_eq!(checked::try_from_prefix::<NonZeroU32>(&buffer.0[8..11]), Err(SizeMismatch));
    // A read at any address still checks the value.
    assert_eq!(
        checked::try_read_from_prefix::<NonZeroU32>(&buffer.0[9..13]),
        Err(InvalidBitPattern)
    );
    let valid_unaligned = checked::try_read_from_suffix::<NonZeroU32>(&buffer.0[..7]);
    assert_eq!(valid_unaligned, Ok((&buffer.0[..3], valid)));

    assert_eq!(
        checked::try_slice_from_prefix::<NonZeroU32>(all, 2).map(|(s, r)| (s.len(), r.len())),
        Ok((2, 4))
    );
    assert_eq!(checked::try_slice_from_prefix::<NonZeroU32>(all, 3), Err(InvalidBitPattern));
    assert_eq!(
        checked::try_slice_from_prefix::<bool>(&[1, 0, 2], 2),
        Ok((&[true, false][..], &[2][..]))
    );

    let mut writable = with_zero_word();
    let bytes = &mut writable.0;
    assert_eq!(
        checked::try_from_suffix_mut::<NonZeroU32>(&mut bytes[..12]).err(),
        Some(InvalidBitPattern)
    );
    assert_eq!(
        checked::try_from_prefix_mut::<NonZeroU32>(&mut bytes[8..12]).err(),
        Some(InvalidBitPattern)
    );
    let (value, rest) = checked::try_from_prefix_mut::<NonZeroU32>(&mut bytes[..8]).unwrap();
    *value = NonZeroU32::MAX;
    rest.fill(0x22);
    assert_eq!(bytes[..8], [0xFF, 0xFF, 0xFF, 0xFF, 0x22, 0x22, 0x22, 0x22]);
}

#[test]
fn writes_need_exactly_the_room_or_at_least_it() {
    let value = 0x0A0B_0C0Du32;
    for len in [0, 3, 4, 5, 9] {
        for misaligned in [false, true] {
            let mut buffer = Aligned::new([0xEEu8; 16]);
            let out = if misaligned { buffer.misaligned_mut(len) } else { buffer.aligned_mut(len) };
            let exact = memcraft::try_write_to(&value, out);
            assert_eq!(exact, if len == 4 { Ok(()) } else { Err(SizeMismatch) }, "{len}");
            if exact.is_ok() {
                assert_eq!(out, value.to_ne_bytes());
            } else {
                assert!(out.iter().all(|&b| b == 0xEE), "a refused write wrote");
            }

            let out = if misaligned { buffer.misaligned_mut(len) } else { buffer.aligned_mut(len) };
            out.fill(0xEE);
            match memcraft::try_write_to_prefix(&value, out) {
                Ok(rest) => {
                    assert_eq!(rest.len(), len - 4);
                    rest.fill(0x77);
                }
                Err(error) => assert_eq!((error, len < 4), (SizeMismatch, true), "{len}"),
            }
            let out = if misaligned { buffer.misaligned_mut(len) } else { buffer.aligned_mut(len) };
            if len >= 4 {
                assert_eq!(out[..4], value.to_ne_bytes());
                assert!(out[4..].iter().all(|&b| b == 0x77));
            } else {
                assert!(out.iter().all(|&b| b == 0xEE), "a refused write wrote");
            }
        }
    }
    let mut nothing = [];
    assert_eq!(memcraft::try_write_to(&(), &mut nothing), Ok(()));
    assert_eq!(memcraft::try_write_to_prefix(&(), &mut [1u8, 2]).map(|rest| rest.len()), Ok(2));
}

#[test]
fn a_record_stream_round_trips() {
    #[derive(Clone, Copy, Debug, PartialEq)]
    #[repr(C)]
    struct Record {
        id: [u8; 2],
        value: [u8; 4],
    }
    // SAFETY: six bytes, no padding, every pattern valid.
    unsafe impl memcraft::Zeroable for Record {}
    unsafe impl memcraft::Pod for Record {}

    let records =
        [Record { id: [0, 1], value: [1, 2, 3, 4] }, Record { id: [0, 2], value: [5; 4] }];
    let mut out = [0u8; 2 + 12];
    let rest = memcraft::write_to_prefix(&(records.len() as u16).to_be_bytes(), &mut out);
    memcraft::write_to(&records, rest);

    let (count, body) = memcraft::read_from_prefix::<[u8; 2]>(&out[..]);
    let (parsed, rest) =
        memcraft::slice_from_prefix::<Record>(body, u16::from_be_bytes(count).into());
    assert_eq!((parsed, rest), (&records[..], &[][..]));
}
