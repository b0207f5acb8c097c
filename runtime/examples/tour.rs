//! A short tour: the nine derives on types a program might really have, and what each buys.
//!
//! Run it with `cargo run --example tour`.

use std::collections::HashSet;

use memcraft::checked;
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
        Ok(h) => println!("CheckedBitPattern:  {:02x?} is a valid header: {:?}", wire, h),
        Err(e) => println!("CheckedBitPattern:  unexpected error {}", e),
    }
    let bad = [7u8, 1, 0, 0];
    match checked::try_from_bytes::<Header>(&bad) {
        Ok(h) => println!("CheckedBitPattern:  unexpectedly valid {:?}", h),
        Err(e) => println!("CheckedBitPattern:  {:02x?} is refused: {}", bad, e),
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
        "Contiguous:         {:?} encodes as {:02x?}; 0x10, 0x13, 0x14 decode to {:?}",
        program, encoded, decoded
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
}
