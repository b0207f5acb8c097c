//! A short tour: the nine derives on types a program might really have, and what each buys,
//! then a binary file parsed in place and written back out.
//!
//! Run it with `cargo run --example tour`.

use std::collections::HashSet;

use memcraft::checked;
use memcraft::endian::{BigEndian, I16, U16, U32};
use memcraft::{
    AnyBitPattern, ByteEq, ByteHash, CheckedBitPattern, Contiguous, NoUninit, Pod,
    TransparentWrapper, Zeroable,
};

/// A GPU vertex: plain old data, uploaded as bytes without a copy.
#[derive(Clone, Copy, Debug, Pod, Zeroable)]
#[repr(C)]
struct Vertex {
    pos: [f32; 3],
    uv: [f32; 2],
}

/// The kind byte of a network packet: not every byte is a kind.
#[derive(Clone, Copy, Debug, PartialEq, CheckedBitPattern, NoUninit)]
#[repr(u8)]
enum PacketKind {
    Hello = 1,
    Data = 2,
    Bye = 9,
}

/// A packet header read straight from the wire, validated before use.
#[derive(Clone, Copy, Debug, CheckedBitPattern)]
#[repr(C)]
struct Header {
    kind: PacketKind,
    urgent: bool,
    len: u16,
}

/// A raw sample from a sensor: any four bytes are one.
#[derive(Clone, Copy, Debug, AnyBitPattern)]
#[repr(C)]
struct RawSample {
    channel: u16,
    value: i16,
}

/// A unit wrapper with the layout of the number inside.
#[derive(Debug, TransparentWrapper)]
#[repr(transparent)]
struct Meters(f64);

/// The opcodes of a small virtual machine: one unbroken range of bytes.
#[derive(Clone, Copy, Debug, PartialEq, Contiguous)]
#[repr(u8)]
enum Opcode {
    Push = 0x10,
    Pop,
    Add,
    Jump,
}

/// The header at the front of a sensor log: a magic number, a version and the number of
/// readings that follow, every field big-endian. The byte-order types have alignment 1, so the
/// struct has no padding and can be viewed at any offset of a buffer.
#[derive(Clone, Copy, Debug, Pod, Zeroable)]
#[repr(C)]
struct LogHeader {
    magic: [u8; 4],
    version: U16<BigEndian>,
    flags: U16<BigEndian>,
    count: U32<BigEndian>,
}

/// One reading of the log, after the header.
#[derive(Clone, Copy, Debug, Pod, Zeroable)]
#[repr(C)]
struct Reading {
    sensor: U16<BigEndian>,
    tenths_celsius: I16<BigEndian>,
    seconds: U32<BigEndian>,
}

/// A cache key compared and hashed as its bytes.
#[derive(Clone, Copy, Debug, NoUninit, ByteEq, ByteHash)]
#[repr(C)]
struct CacheKey {
    table: u32,
    row: u32,
}

fn main() {
    let mesh = [
        Vertex { pos: [0.0, 0.0, 0.0], uv: [0.0, 0.0] },
        Vertex { pos: [1.0, 0.0, 0.0], uv: [1.0, 0.0] },
        Vertex { pos: [0.0, 1.0, 0.0], uv: [0.0, 1.0] },
    ];
    let upload: &[u8] = memcraft::cast_slice(&mesh);
    println!(
        "Pod:                {} vertices are {} bytes for the GPU, no copy",
        mesh.len(),
        upload.len()
    );
    let origin: Vertex = memcraft::zeroed();
    println!("Zeroable:           a zeroed vertex sits at {:?}", origin.pos);

    let wire = [2u8, 1, 0x40, 0x00];
    match checked::try_from_bytes::<Header>(&wire) {
        Ok(h) => println!("CheckedBitPattern:  {} is a valid header: {:?}", hex_list(&wire), h),
        Err(e) => println!("CheckedBitPattern:  unexpected error {}", e),
    }
    let bad = [7u8, 1, 0, 0];
    match checked::try_from_bytes::<Header>(&bad) {
        Ok(h) => println!("CheckedBitPattern:  unexpectedly valid {:?}", h),
        Err(e) => println!("CheckedBitPattern:  {} is refused: {}", hex_list(&bad), e),
    }
    let kinds = [PacketKind::Hello, PacketKind::Data, PacketKind::Bye];
    println!(
        "NoUninit:           packet kinds {:?} go out as the bytes {:?}",
        kinds,
        memcraft::cast_slice::<PacketKind, u8>(&kinds)
    );

    let sample: RawSample = memcraft::read_from_bytes(&[3, 0, 0xff, 0xff]);
    println!(
        "AnyBitPattern:      any 4 bytes are a sample: channel {} value {}",
        sample.channel, sample.value
    );

    let distances = [1.5, 42.0];
    let in_meters: &[Meters] = Meters::wrap_slice(&distances);
    println!("TransparentWrapper: {:?} viewed as {:?}, no copy", distances, in_meters);

    let program = [Opcode::Push, Opcode::Push, Opcode::Add, Opcode::Pop, Opcode::Jump];
    let encoded: Vec<u8> = program.iter().map(|op| op.into_integer()).collect();
    let decoded: Vec<Option<Opcode>> =
        [0x10u8, 0x13, 0x14].iter().map(|&b| Opcode::from_integer(b)).collect();
    println!(
        "Contiguous:         {:?} encodes as {}; 0x10, 0x13, 0x14 decode to {:?}",
        program,
        hex_list(&encoded),
        decoded
    );

    let keys: HashSet<CacheKey> = [
        CacheKey { table: 1, row: 7 },
        CacheKey { table: 1, row: 7 },
        CacheKey { table: 2, row: 7 },
    ]
    .into_iter()
    .collect();
    println!(
        "ByteEq + ByteHash:  3 keys, {} distinct, compared and hashed as their 8 bytes",
        keys.len()
    );

    binary_log();
}

/// A sensor log as it arrives from a file or a socket: parsed in place, without copying a
/// reading, then written back out with one value changed.
fn binary_log() {
    let mut file = Vec::new();
    file.extend_from_slice(b"SLOG");
    file.extend_from_slice(&1u16.to_be_bytes());
    file.extend_from_slice(&0u16.to_be_bytes());
    file.extend_from_slice(&3u32.to_be_bytes());
    for (sensor, tenths, seconds) in [(1u16, 215i16, 60u32), (2, -40, 61), (1, 218, 120)] {
        file.extend_from_slice(&sensor.to_be_bytes());
        file.extend_from_slice(&tenths.to_be_bytes());
        file.extend_from_slice(&seconds.to_be_bytes());
    }

    println!();
    let (header, body) = memcraft::from_prefix::<LogHeader>(&file);
    let count = header.count.get();
    println!(
        "Parsing:            magic {:#010x} ({:?}), version {}, {} readings",
        u32::from_be_bytes(header.magic),
        std::str::from_utf8(&header.magic).unwrap_or("?"),
        header.version.get(),
        count
    );
    let (readings, rest) = memcraft::slice_from_prefix::<Reading>(body, count as usize);
    for reading in readings {
        println!(
            "                    sensor {:#06x} at {:>3} s: {:>5.1} °C",
            reading.sensor.get(),
            reading.seconds.get(),
            f64::from(reading.tenths_celsius.get()) / 10.0
        );
    }
    println!("                    {} bytes left after the readings", rest.len());

    match memcraft::try_slice_from_prefix::<Reading>(&body[..20], count as usize) {
        Ok(_) => println!("Parsing:            a truncated log parsed"),
        Err(e) => println!("Parsing:            a log cut short is refused: {}", e),
    }
    // The same header from a stream (a file, a socket): read once, exactly its bytes.
    let mut stream = &file[..];
    let streamed: LogHeader = memcraft::read_from_io(&mut stream).expect("a whole header");
    println!(
        "Reading:            a header of {} readings from a stream, {} bytes left in it",
        streamed.count.get(),
        stream.len()
    );

    // Written back out: the header, then each reading, the second one corrected.
    let mut out = vec![0u8; file.len()];
    let mut rest = memcraft::write_to_prefix(header, &mut out);
    for (i, reading) in readings.iter().enumerate() {
        let mut reading = *reading;
        if i == 1 {
            reading.tenths_celsius.set(-35);
        }
        rest = memcraft::write_to_prefix(&reading, rest);
    }
    let hex: String = out.iter().map(|b| format!("{:02x}", b)).collect();
    println!("Writing:            0x{}", hex);
    let changed: Vec<usize> = (0..out.len()).filter(|&i| out[i] != file[i]).collect();
    println!("                    {} bytes out, bytes {:?} changed", out.len(), changed);
}

/// Bytes as `[0x02, 0x01]`.
fn hex_list(bytes: &[u8]) -> String {
    let items: Vec<String> = bytes.iter().map(|b| format!("{:#04x}", b)).collect();
    format!("[{}]", items.join(", "))
}
