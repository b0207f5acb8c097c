//! Values read from and written to `std::io` streams (feature `std`).
#![cfg(feature = "std")]

use std::io::{self, Cursor, ErrorKind, Read, Write};

use memcraft::{checked, read_from_io, write_to_io};

/// A reader that hands out at most `chunk` bytes a call, and says `Interrupted` once before
/// each chunk: `read_from_io` must keep reading until the value is complete.
struct Trickle<'a> {
    bytes: &'a [u8],
    chunk: usize,
    interrupt: bool,
}

impl Read for Trickle<'_> {
    fn read(&mut self, out: &mut [u8]) -> io::Result<usize> {
        self.interrupt = !self.interrupt;
        if self.interrupt {
            return Err(io::Error::from(ErrorKind::Interrupted));
        }
        let n = self.chunk.min(out.len()).min(self.bytes.len());
        out[..n].copy_from_slice(&self.bytes[..n]);
        self.bytes = &self.bytes[n..];
        Ok(n)
    }
}

/// A writer that takes at most `chunk` bytes a call.
struct Narrow {
    written: Vec<u8>,
    chunk: usize,
}

impl Write for Narrow {
    fn write(&mut self, bytes: &[u8]) -> io::Result<usize> {
        let n = self.chunk.min(bytes.len());
        self.written.extend_from_slice(&bytes[..n]);
        Ok(n)
    }

    fn flush(&mut self) -> io::Result<()> {
        Ok(())
    }
}

fn stream() -> Vec<u8> {
    let mut bytes = Vec::new();
    bytes.extend_from_slice(&0x0102_0304u32.to_ne_bytes());
    bytes.extend_from_slice(&0xAABBu16.to_ne_bytes());
    bytes.push(0xCC);
    bytes
}

#[test]
fn reads_from_every_kind_of_reader_consume_exactly_the_value() {
    let bytes = stream();
    let mut slice: &[u8] = &bytes;
    let mut cursor = Cursor::new(bytes.clone());
    let mut trickle = Trickle { bytes: &bytes, chunk: 1, interrupt: false };
    let mut chunked = Trickle { bytes: &bytes, chunk: 3, interrupt: false };
    let readers: [(&str, &mut dyn Read); 4] = [
        ("&[u8]", &mut slice),
        ("Cursor<Vec<u8>>", &mut cursor),
        ("a byte a read", &mut trickle),
        ("three bytes a read", &mut chunked),
    ];
    for (name, reader) in readers {
        assert_eq!(read_from_io::<u32, _>(reader).unwrap(), 0x0102_0304, "{name}");
        assert_eq!(read_from_io::<u16, _>(reader).unwrap(), 0xAABB, "{name}");
        assert_eq!(read_from_io::<(), _>(reader).unwrap(), (), "{name}");
        // One byte left: a u16 hits the end of the stream.
        let error = read_from_io::<u16, _>(reader).unwrap_err();
        assert_eq!(error.kind(), ErrorKind::UnexpectedEof, "{name}");
    }
}

#[test]
fn reads_of_types_with_padding_and_large_values() {
    // Padding between the fields: the bytes read land in it too, and the fields are right.
    #[derive(Clone, Copy, Debug, PartialEq)]
    #[repr(C)]
    struct Padded {
        tag: u8,
        value: u32,
    }
    // SAFETY: every field accepts every bit pattern; the padding holds whatever was read.
    unsafe impl memcraft::Zeroable for Padded {}
    unsafe impl memcraft::AnyBitPattern for Padded {}

    let mut bytes = [0x99u8; 8];
    bytes[0] = 5;
    bytes[4..].copy_from_slice(&7u32.to_ne_bytes());
    let padded: Padded = read_from_io(&mut &bytes[..]).unwrap();
    assert_eq!(padded, Padded { tag: 5, value: 7 });

    let big: Vec<u8> = (0..4096u32).map(|i| i as u8).collect();
    let table: [u8; 4096] =
        read_from_io(&mut Trickle { bytes: &big, chunk: 1000, interrupt: false }).unwrap();
    assert_eq!(table[..], big[..]);
}

#[test]
fn writes_put_every_byte_out_whatever_the_writer_takes_a_call() {
    let mut vec = Vec::new();
    let mut narrow = Narrow { written: Vec::new(), chunk: 1 };
    for writer in [&mut vec as &mut dyn Write, &mut narrow] {
        write_to_io(&0x0102_0304u32, writer).unwrap();
        write_to_io(&[0xAAu8, 0xBB], writer).unwrap();
        write_to_io(&(), writer).unwrap();
    }
    let expected = [&0x0102_0304u32.to_ne_bytes()[..], &[0xAA, 0xBB]].concat();
    assert_eq!((vec, narrow.written), (expected.clone(), expected));

    // A full buffer: `write_all` reports it.
    let mut room = [0u8; 3];
    let error = write_to_io(&0u32, &mut &mut room[..]).unwrap_err();
    assert_eq!(error.kind(), ErrorKind::WriteZero);
}

#[test]
fn checked_reads_refuse_invalid_values_as_invalid_data() {
    let words = [0x41u32, 0xD800, 0x42];
    let bytes: Vec<u8> = words.iter().flat_map(|w| w.to_ne_bytes()).collect();
    let mut reader = Trickle { bytes: &bytes, chunk: 3, interrupt: false };
    assert_eq!(checked::read_from_io::<char, _>(&mut reader).unwrap(), 'A');
    let error = checked::read_from_io::<char, _>(&mut reader).unwrap_err();
    assert_eq!(error.kind(), ErrorKind::InvalidData);
    let inner = error.get_ref().and_then(|e| e.downcast_ref::<memcraft::CastError>());
    assert_eq!(inner, Some(&memcraft::CastError::InvalidBitPattern));
    // The invalid value was consumed; the stream goes on after it.
    assert_eq!(checked::read_from_io::<char, _>(&mut reader).unwrap(), 'B');
    let error = checked::read_from_io::<char, _>(&mut reader).unwrap_err();
    assert_eq!(error.kind(), ErrorKind::UnexpectedEof);
}
