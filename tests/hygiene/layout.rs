//! Pod, AnyBitPattern, Zeroable, NoUninit, ByteEq and ByteHash among shadowed names.
use crate::real::*;
shadow_standard_names!();
