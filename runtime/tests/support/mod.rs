//! Fixtures shared by the test binaries.
#![allow(dead_code)]

/// Bytes at an address aligned for every primitive, so that slicing from offset 1 gives an
/// address that is misaligned for anything wider than a byte, whatever the allocator does.
#[repr(C, align(16))]
pub struct Aligned<const N: usize>(pub [u8; N]);

impl<const N: usize> Aligned<N> {
    pub fn new(bytes: [u8; N]) -> Self {
        Aligned(bytes)
    }

    /// `len` bytes starting at an aligned address.
    pub fn aligned(&self, len: usize) -> &[u8] {
        &self.0[..len]
    }

    /// `len` bytes starting one byte past an aligned address.
    pub fn misaligned(&self, len: usize) -> &[u8] {
        &self.0[1..1 + len]
    }

    pub fn aligned_mut(&mut self, len: usize) -> &mut [u8] {
        &mut self.0[..len]
    }

    pub fn misaligned_mut(&mut self, len: usize) -> &mut [u8] {
        &mut self.0[1..1 + len]
    }
}
