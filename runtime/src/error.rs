//! The one error type of every fallible cast.

use core::fmt;

/// Why a cast was refused.
///
/// Every `try_*` function of this crate (and of [`checked`](crate::checked)) returns this
/// error; the panicking forms panic with its [`Display`](fmt::Display) text, prefixed by the
/// name of the function that failed.
///
/// Length checks come before the alignment check, so an input that is both too short and
/// misaligned reports [`SizeMismatch`](CastError::SizeMismatch).
#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash)]
#[non_exhaustive]
pub enum CastError {
    /// The input's address is not a multiple of the output type's alignment (for owned
    /// allocations: the two element types have different alignments, so the allocation could
    /// not be freed with the right layout).
    AlignmentMismatch,
    /// The input and the output differ in size: a value cast between types of different
    /// sizes, a byte slice whose length is not the size of the output type, or a slice cast
    /// between a zero-sized and a non-zero-sized element type.
    SizeMismatch,
    /// A slice cast whose input byte length is not a whole number of output elements.
    TrailingBytes,
    /// The bytes are not a valid bit pattern of the output type (checked casts only).
    InvalidBitPattern,
    /// The size in bytes of the memory asked for exceeds `isize::MAX` (so no allocation can
    /// have it).
    SizeOverflow,
    /// The allocator could not provide the memory asked for.
    AllocationFailed,
}

impl CastError {
    fn message(self) -> &'static str {
        match self {
            CastError::AlignmentMismatch => "the input is not aligned for the output type",
            CastError::SizeMismatch => "the input and output sizes differ",
            CastError::TrailingBytes => {
                "the input's byte length is not a whole number of output elements"
            }
            CastError::InvalidBitPattern => "the bytes are not a valid value of the output type",
            CastError::SizeOverflow => "the size in bytes exceeds isize::MAX",
            CastError::AllocationFailed => "the memory could not be allocated",
        }
    }
}

impl fmt::Display for CastError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(self.message())
    }
}

#[cfg(feature = "std")]
impl std::error::Error for CastError {}

/// Panics with the name of the failed operation and the reason.
#[cold]
#[inline(never)]
#[track_caller]
pub(crate) fn fail(operation: &str, error: CastError) -> ! {
    panic!("{operation} failed: {error}")
}
