//! CheckedBitPattern, TransparentWrapper and Contiguous among shadowed names.
use crate::real::*;
shadow_standard_names!();
