//! Values read from and written to `std::io` streams (the `std` feature).

use core::mem::{size_of, MaybeUninit};
use core::slice;
use std::io;

use crate::{AnyBitPattern, NoUninit};

/// Reads exactly `size_of::<T>()` bytes from a reader and returns them as a value.
///
/// The reader is read until the value is complete (through [`io::Read::read_exact`], so
/// short reads and interruptions are retried); a stream that ends first gives
/// [`io::ErrorKind::UnexpectedEof`], and how much of it was consumed is up to the reader, as
/// with `read_exact`. A zero-sized `T` reads nothing.
///
/// ```
/// # fn main() -> std::io::Result<()> {
/// let mut stream: &[u8] = &[1, 0, 2, 0, 9];
/// let pair: [u16; 2] = memcraft::read_from_io(&mut stream)?;
/// assert_eq!(pair, [u16::from_ne_bytes([1, 0]), u16::from_ne_bytes([2, 0])]);
/// assert_eq!(stream, [9]);
///
/// let error = memcraft::read_from_io::<u32, _>(&mut stream).unwrap_err();
/// assert_eq!(error.kind(), std::io::ErrorKind::UnexpectedEof);
/// # Ok(())
/// # }
/// ```
#[cfg_attr(docsrs, doc(cfg(feature = "std")))]
pub fn read_from_io<T: AnyBitPattern, R: io::Read + ?Sized>(reader: &mut R) -> io::Result<T> {
    // Zeroed first: `read_exact` is given initialised bytes, whatever `T`'s padding.
    let mut value = MaybeUninit::<T>::zeroed();
    // SAFETY: the `size_of::<T>()` bytes of `value` are initialised (to zero) and writable,
    // and no other reference to them exists while this one lives.
    let bytes =
        unsafe { slice::from_raw_parts_mut(value.as_mut_ptr().cast::<u8>(), size_of::<T>()) };
    reader.read_exact(bytes)?;
    // SAFETY: every byte is initialised, and every bit pattern is a valid `T`.
    Ok(unsafe { value.assume_init() })
}

/// Writes a value's bytes to a writer, all of them ([`io::Write::write_all`]).
///
/// ```
/// # fn main() -> std::io::Result<()> {
/// let mut out = Vec::new();
/// memcraft::write_to_io(&[0xCAu8, 0xFE], &mut out)?;
/// memcraft::write_to_io(&7u16, &mut out)?;
/// assert_eq!(out[..2], [0xCA, 0xFE]);
/// assert_eq!(out[2..], 7u16.to_ne_bytes());
/// # Ok(())
/// # }
/// ```
#[cfg_attr(docsrs, doc(cfg(feature = "std")))]
pub fn write_to_io<T: NoUninit, W: io::Write + ?Sized>(
    value: &T,
    writer: &mut W,
) -> io::Result<()> {
    writer.write_all(crate::bytes_of(value))
}
