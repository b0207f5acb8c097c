// The runtime's path named by `#[memcraft(crate = "...")]`, for every derive that reads it, and
// the attribute's errors.
#[derive(Clone, Copy, Pod, Zeroable, AnyBitPattern, NoUninit)]
#[memcraft(crate = "::renamed")]
#[repr(C)]
struct Renamed { a: u32 }

#[derive(TransparentWrapper)]
#[memcraft(crate = "renamed::inner")]
#[repr(transparent)]
struct Inner(u8);

#[derive(Pod)]
#[memcraft(crate = "not a path")]
#[repr(C)]
struct BadPath { a: u8 }

#[derive(Pod)]
#[memcraft(unknown)]
#[repr(C)]
struct UnknownKey { a: u8 }
