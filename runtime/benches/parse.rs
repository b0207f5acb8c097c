//! Parsing one million records through the library against hand-written pointer reads.
//!
//! `cargo bench -p memcraft --bench parse` runs it in full (release), with the figures of each
//! way and their ratio. Run without `--bench` (as `cargo test --benches` does) it checks that
//! both ways agree on a few records and stops.

use std::hint::black_box;
use std::mem::size_of;
use std::ptr;
use std::time::{Duration, Instant};

use memcraft::endian::{BigEndian, U32, U64};

/// The header at the front of the buffer: magic, count, big-endian.
#[derive(Clone, Copy)]
#[repr(C)]
struct Header {
    magic: U32<BigEndian>,
    count: U32<BigEndian>,
}

/// One record: three big-endian fields.
#[derive(Clone, Copy)]
#[repr(C)]
struct Record {
    id: U32<BigEndian>,
    value: U32<BigEndian>,
    stamp: U64<BigEndian>,
}

// SAFETY: byte-order types of alignment 1 only: no padding, every pattern valid.
unsafe impl memcraft::Zeroable for Header {}
unsafe impl memcraft::Pod for Header {}
unsafe impl memcraft::Zeroable for Record {}
unsafe impl memcraft::Pod for Record {}

const MAGIC: u32 = 0x5245_4353;

fn buffer(records: u32) -> Vec<u8> {
    let mut bytes = Vec::with_capacity(8 + records as usize * size_of::<Record>());
    bytes.extend_from_slice(&MAGIC.to_be_bytes());
    bytes.extend_from_slice(&records.to_be_bytes());
    for i in 0..records {
        bytes.extend_from_slice(&i.to_be_bytes());
        bytes.extend_from_slice(&(i.wrapping_mul(2_654_435_761)).to_be_bytes());
        bytes.extend_from_slice(&(u64::from(i) << 20).to_be_bytes());
    }
    bytes
}

/// The sum over the records that every way computes, or `None` for a malformed buffer.
// The index is the point: see the loop.
#[allow(clippy::needless_range_loop)]
fn with_memcraft(bytes: &[u8]) -> Option<u64> {
    let (header, body) = memcraft::try_from_prefix::<Header>(bytes).ok()?;
    if header.magic.get() != MAGIC {
        return None;
    }
    let count = header.count.get() as usize;
    let (records, _) = memcraft::try_slice_from_prefix::<Record>(body, count).ok()?;
    let mut sum = 0u64;
    // Indexed like the loop by hand (the bounds checks go: `i < records.len()`), so that the
    // two differ only in how the bytes are reached.
    for i in 0..records.len() {
        let record = &records[i];
        let value = record.value.get();
        if record.id.get() & 1 == 0 {
            sum = sum.wrapping_add(u64::from(value));
        }
        sum = sum.wrapping_add(record.stamp.get() >> 20);
    }
    Some(sum)
}

/// As `with_memcraft`, with the records' slice iterator: LLVM keeps two pointers for that
/// loop where the indexed one has a counter, which shows in a loop this short.
fn with_memcraft_iter(bytes: &[u8]) -> Option<u64> {
    let (header, body) = memcraft::try_from_prefix::<Header>(bytes).ok()?;
    if header.magic.get() != MAGIC {
        return None;
    }
    let count = header.count.get() as usize;
    let (records, _) = memcraft::try_slice_from_prefix::<Record>(body, count).ok()?;
    let mut sum = 0u64;
    for record in records {
        let value = record.value.get();
        if record.id.get() & 1 == 0 {
            sum = sum.wrapping_add(u64::from(value));
        }
        sum = sum.wrapping_add(record.stamp.get() >> 20);
    }
    Some(sum)
}

fn by_hand(bytes: &[u8]) -> Option<u64> {
    if bytes.len() < 8 {
        return None;
    }
    let base = bytes.as_ptr();
    // SAFETY: 8 bytes checked above, read without an alignment requirement.
    let (magic, count) = unsafe {
        (
            u32::from_be(ptr::read_unaligned(base.cast::<u32>())),
            u32::from_be(ptr::read_unaligned(base.add(4).cast::<u32>())),
        )
    };
    if magic != MAGIC {
        return None;
    }
    let count = count as usize;
    let needed = count.checked_mul(16)?.checked_add(8)?;
    if bytes.len() < needed {
        return None;
    }
    let mut sum = 0u64;
    for i in 0..count {
        // SAFETY: record `i` lies within the `needed` bytes checked above.
        let (id, value, stamp) = unsafe {
            let record = base.add(8 + 16 * i);
            (
                u32::from_be(ptr::read_unaligned(record.cast::<u32>())),
                u32::from_be(ptr::read_unaligned(record.add(4).cast::<u32>())),
                u64::from_be(ptr::read_unaligned(record.add(8).cast::<u64>())),
            )
        };
        if id & 1 == 0 {
            sum = sum.wrapping_add(u64::from(value));
        }
        sum = sum.wrapping_add(stamp >> 20);
    }
    Some(sum)
}

/// The best of `rounds` timings of one parse of `bytes`.
fn best(rounds: u32, bytes: &[u8], parse: fn(&[u8]) -> Option<u64>) -> Duration {
    let mut best = Duration::MAX;
    for _ in 0..rounds {
        let start = Instant::now();
        black_box(parse(black_box(bytes)));
        best = best.min(start.elapsed());
    }
    best
}

fn main() {
    let full = std::env::args().any(|arg| arg == "--bench");
    let records = if full { 1_000_000 } else { 1_000 };
    let bytes = buffer(records);
    let expected = by_hand(&bytes);
    assert!(expected.is_some());
    assert_eq!(with_memcraft(&bytes), expected);
    assert_eq!(with_memcraft_iter(&bytes), expected);
    // Misaligned by one byte: the records are byte arrays, so nothing changes.
    let mut shifted = vec![0u8];
    shifted.extend_from_slice(&bytes);
    assert_eq!(with_memcraft(&shifted[1..]), expected);
    assert_eq!(with_memcraft(&bytes[..bytes.len() - 1]), None);
    assert_eq!(by_hand(&bytes[..bytes.len() - 1]), None);
    if !full {
        println!("parse: both ways agree on {records} records (run with --bench to time them)");
        return;
    }

    let rounds = 50;
    // Interleaved, so that a change of clock speed hits both.
    let (mut library, mut iterated, mut hand) = (Duration::MAX, Duration::MAX, Duration::MAX);
    for _ in 0..4 {
        library = library.min(best(rounds, &bytes, with_memcraft));
        iterated = iterated.min(best(rounds, &bytes, with_memcraft_iter));
        hand = hand.min(best(rounds, &bytes, by_hand));
    }
    let per_record = |d: Duration| d.as_secs_f64() * 1e9 / f64::from(records);
    let ratio = |d: Duration| d.as_secs_f64() / hand.as_secs_f64();
    println!(
        "parse of {records} records ({} bytes), best of {} runs each:",
        bytes.len(),
        4 * rounds
    );
    for (name, time) in [
        ("try_from_prefix + try_slice_from_prefix + endian, indexed", library),
        ("the same over the slice's iterator", iterated),
        ("ptr::read_unaligned by hand, indexed", hand),
    ] {
        println!(
            "  {name:<50} {time:>10.3?}  {:.3} ns/record  {:.3}x",
            per_record(time),
            ratio(time)
        );
    }
}
