//! The field checks of the derives: one call that requires a trait of every field's type,
//! `zeroable_fields_3::<A, B, C>()`, in a constant of its own. The compiler proves the bounds
//! where the call stands and reports a type without the trait at that type; nothing else
//! depends on the outcome (a bound on the derived impl would become the impl's condition for a
//! type it cannot decide, and silently leave the type without the impl). Past sixteen fields
//! the generated constant makes several calls.

use crate::{AnyBitPattern, CheckedBitPattern, NoUninit, Pod, Zeroable};

macro_rules! field_checks {
    ($trait:ident: $($name:ident ($($field:ident)+);)+) => {$(
        #[doc(hidden)]
        pub const fn $name<$($field: $trait),+>() {}
    )+};
}

field_checks! { Zeroable:
    zeroable_fields_1 (P1);
    zeroable_fields_2 (P1 P2);
    zeroable_fields_3 (P1 P2 P3);
    zeroable_fields_4 (P1 P2 P3 P4);
    zeroable_fields_5 (P1 P2 P3 P4 P5);
    zeroable_fields_6 (P1 P2 P3 P4 P5 P6);
    zeroable_fields_7 (P1 P2 P3 P4 P5 P6 P7);
    zeroable_fields_8 (P1 P2 P3 P4 P5 P6 P7 P8);
    zeroable_fields_9 (P1 P2 P3 P4 P5 P6 P7 P8 P9);
    zeroable_fields_10 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10);
    zeroable_fields_11 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11);
    zeroable_fields_12 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12);
    zeroable_fields_13 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13);
    zeroable_fields_14 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14);
    zeroable_fields_15 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15);
    zeroable_fields_16 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15 P16);
}

field_checks! { AnyBitPattern:
    any_bit_pattern_fields_1 (P1);
    any_bit_pattern_fields_2 (P1 P2);
    any_bit_pattern_fields_3 (P1 P2 P3);
    any_bit_pattern_fields_4 (P1 P2 P3 P4);
    any_bit_pattern_fields_5 (P1 P2 P3 P4 P5);
    any_bit_pattern_fields_6 (P1 P2 P3 P4 P5 P6);
    any_bit_pattern_fields_7 (P1 P2 P3 P4 P5 P6 P7);
    any_bit_pattern_fields_8 (P1 P2 P3 P4 P5 P6 P7 P8);
    any_bit_pattern_fields_9 (P1 P2 P3 P4 P5 P6 P7 P8 P9);
    any_bit_pattern_fields_10 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10);
    any_bit_pattern_fields_11 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11);
    any_bit_pattern_fields_12 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12);
    any_bit_pattern_fields_13 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13);
    any_bit_pattern_fields_14 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14);
    any_bit_pattern_fields_15 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15);
    any_bit_pattern_fields_16 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15 P16);
}

field_checks! { CheckedBitPattern:
    checked_bit_pattern_fields_1 (P1);
    checked_bit_pattern_fields_2 (P1 P2);
    checked_bit_pattern_fields_3 (P1 P2 P3);
    checked_bit_pattern_fields_4 (P1 P2 P3 P4);
    checked_bit_pattern_fields_5 (P1 P2 P3 P4 P5);
    checked_bit_pattern_fields_6 (P1 P2 P3 P4 P5 P6);
    checked_bit_pattern_fields_7 (P1 P2 P3 P4 P5 P6 P7);
    checked_bit_pattern_fields_8 (P1 P2 P3 P4 P5 P6 P7 P8);
    checked_bit_pattern_fields_9 (P1 P2 P3 P4 P5 P6 P7 P8 P9);
    checked_bit_pattern_fields_10 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10);
    checked_bit_pattern_fields_11 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11);
    checked_bit_pattern_fields_12 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12);
    checked_bit_pattern_fields_13 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13);
    checked_bit_pattern_fields_14 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14);
    checked_bit_pattern_fields_15 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15);
    checked_bit_pattern_fields_16 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15 P16);
}

field_checks! { NoUninit:
    no_uninit_fields_1 (P1);
    no_uninit_fields_2 (P1 P2);
    no_uninit_fields_3 (P1 P2 P3);
    no_uninit_fields_4 (P1 P2 P3 P4);
    no_uninit_fields_5 (P1 P2 P3 P4 P5);
    no_uninit_fields_6 (P1 P2 P3 P4 P5 P6);
    no_uninit_fields_7 (P1 P2 P3 P4 P5 P6 P7);
    no_uninit_fields_8 (P1 P2 P3 P4 P5 P6 P7 P8);
    no_uninit_fields_9 (P1 P2 P3 P4 P5 P6 P7 P8 P9);
    no_uninit_fields_10 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10);
    no_uninit_fields_11 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11);
    no_uninit_fields_12 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12);
    no_uninit_fields_13 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13);
    no_uninit_fields_14 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14);
    no_uninit_fields_15 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15);
    no_uninit_fields_16 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15 P16);
}

field_checks! { Pod:
    pod_fields_1 (P1);
    pod_fields_2 (P1 P2);
    pod_fields_3 (P1 P2 P3);
    pod_fields_4 (P1 P2 P3 P4);
    pod_fields_5 (P1 P2 P3 P4 P5);
    pod_fields_6 (P1 P2 P3 P4 P5 P6);
    pod_fields_7 (P1 P2 P3 P4 P5 P6 P7);
    pod_fields_8 (P1 P2 P3 P4 P5 P6 P7 P8);
    pod_fields_9 (P1 P2 P3 P4 P5 P6 P7 P8 P9);
    pod_fields_10 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10);
    pod_fields_11 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11);
    pod_fields_12 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12);
    pod_fields_13 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13);
    pod_fields_14 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14);
    pod_fields_15 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15);
    pod_fields_16 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15 P16);
}
