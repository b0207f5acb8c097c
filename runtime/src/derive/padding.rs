//! The padding assertions of the derives: a type's size compared with the sum of its parts'
//! sizes, and, only when they differ, the search for the first gap that the message names.
//!
//! A call names the item's type and every part's (`no_padding_3::<Item, A, B, C>(...)`), which
//! costs the compiler less to check and evaluate than a `size_of` call per part in the generated
//! code. The `pod_` and `no_uninit_` forms also require that trait of every part, so that one
//! call is the whole check of a derived struct; a part without the trait is reported at its
//! type. Past sixteen parts the generated code hands the parts' layouts over in chunks
//! (`parts_16::<...>()`), as a flat array however many fields the type has.

use core::mem::{align_of, size_of};

use crate::{NoUninit, Pod};

/// A part's size and alignment.
#[doc(hidden)]
pub type Part = (usize, usize);

/// Compares the size of `T` with the sum of `parts` and panics with `message` and the place of
/// the first gap when they differ.
///
/// `names` says what the parts are: `a,b,c` for a struct's fields; `Variant:a,b` for an enum
/// variant whose first part is the tag (then the fields), laid out as a `#[repr(C)]` struct;
/// `Variant;a,b` when the fields follow the tag at the enum's alignment, as in a `#[repr(C)]`
/// enum's payload union; `:` for a fieldless enum's tag alone.
#[track_caller]
pub const fn check_parts<T>(message: &str, names: &str, parts: &[&[Part]]) {
    let mut sum = 0;
    let mut chunk = 0;
    while chunk < parts.len() {
        let mut i = 0;
        while i < parts[chunk].len() {
            sum += parts[chunk][i].0;
            i += 1;
        }
        chunk += 1;
    }
    if sum != size_of::<T>() {
        padding_found::<T>(message, names, parts);
    }
}

/// Where the first gap is, in the words of the message: the number of parts before it (it
/// follows the part before it), or `None` for a gap at the end.
const fn first_gap<T>(payload_at_item_alignment: bool, parts: &[&[Part]]) -> Option<usize> {
    // A packed type's fields are aligned no further than the type itself is.
    let cap = align_of::<T>();
    let mut offset = 0;
    let mut index = 0;
    let mut chunk = 0;
    while chunk < parts.len() {
        let mut i = 0;
        while i < parts[chunk].len() {
            let (size, align) = parts[chunk][i];
            let mut align = if align < cap { align } else { cap };
            if index == 1 && payload_at_item_alignment {
                align = cap;
            }
            if offset % align != 0 {
                return Some(index);
            }
            offset += size;
            index += 1;
            i += 1;
        }
        chunk += 1;
    }
    None
}

/// A message of up to `CAPACITY` bytes, built in a constant.
struct Message {
    bytes: [u8; CAPACITY],
    len: usize,
}

const CAPACITY: usize = 512;

impl Message {
    const fn push(mut self, text: &[u8]) -> Self {
        let mut i = 0;
        while i < text.len() && self.len < CAPACITY {
            self.bytes[self.len] = text[i];
            self.len += 1;
            i += 1;
        }
        self
    }

    /// The `index`th name of a comma-separated list.
    const fn push_name(self, names: &[u8], index: usize) -> Self {
        let mut this = self.push(b"`");
        let mut at = 0;
        let mut seen = 0;
        while at < names.len() {
            if names[at] == b',' {
                seen += 1;
            } else if seen == index {
                this = this.push(&[names[at]]);
            }
            at += 1;
        }
        this.push(b"`")
    }
}

#[track_caller]
const fn padding_found<T>(message: &str, names: &str, parts: &[&[Part]]) {
    let names = names.as_bytes();
    // A variant's name comes before `:` or `;`, and its first part is the tag.
    let mut split = 0;
    while split < names.len() && names[split] != b':' && names[split] != b';' {
        split += 1;
    }
    let variant = split < names.len();
    let payload_at_item_alignment = variant && names[split] == b';';
    let (variant_name, fields) = if variant {
        let (name, rest) = names.split_at(split);
        (name, rest.split_at(1).1)
    } else {
        (names, names)
    };
    let gap = first_gap::<T>(payload_at_item_alignment, parts);
    let parts_count = count(parts);

    let mut out = Message { bytes: [0; CAPACITY], len: 0 };
    out = out.push(message.as_bytes()).push(b": ");
    if variant && !variant_name.is_empty() {
        out = out.push(b"in variant `").push(variant_name).push(b"`, ");
    }
    let before = match gap {
        Some(index) => index,
        None => {
            out = out.push(b"at the end");
            parts_count
        }
    };
    if before > 0 {
        if gap.is_none() {
            out = out.push(b", ");
        }
        out = if variant && before == 1 {
            out.push(b"after the tag")
        } else {
            out.push(b"after field ").push_name(fields, before - 1 - variant as usize)
        };
    }
    // The message and the names are UTF-8 and are cut only at ASCII bytes, unless a long name
    // reached the capacity inside a character: then the message ends before that character.
    let text = out.bytes.split_at(out.len).0;
    let text = match core::str::from_utf8(text) {
        Ok(text) => text,
        Err(e) => match core::str::from_utf8(text.split_at(e.valid_up_to()).0) {
            Ok(text) => text,
            Err(_) => message,
        },
    };
    panic!("{}", text);
}

const fn count(parts: &[&[Part]]) -> usize {
    let mut n = 0;
    let mut chunk = 0;
    while chunk < parts.len() {
        n += parts[chunk].len();
        chunk += 1;
    }
    n
}

macro_rules! padding_assertions {
    ($($n:literal ($($part:ident)+) $plain:ident $pod:ident $no_uninit:ident,
        $parts:ident $pod_parts:ident $no_uninit_parts:ident;)+) => {$(
        #[doc(hidden)]
        #[track_caller]
        pub const fn $plain<T, $($part),+>(message: &str, names: &str) {
            if size_of::<T>() != $(size_of::<$part>() +)+ 0 {
                check_parts::<T>(message, names, &[&$parts::<$($part),+>()]);
            }
        }

        #[doc(hidden)]
        #[track_caller]
        pub const fn $pod<T, $($part: Pod),+>(names: &str) {
            if size_of::<T>() != $(size_of::<$part>() +)+ 0 {
                check_parts::<T>(POD, names, &[&$parts::<$($part),+>()]);
            }
        }

        #[doc(hidden)]
        #[track_caller]
        pub const fn $no_uninit<T, $($part: NoUninit),+>(names: &str) {
            if size_of::<T>() != $(size_of::<$part>() +)+ 0 {
                check_parts::<T>(NO_UNINIT, names, &[&$parts::<$($part),+>()]);
            }
        }

        #[doc(hidden)]
        pub const fn $parts<$($part),+>() -> [Part; $n] {
            [$((size_of::<$part>(), align_of::<$part>())),+]
        }

        #[doc(hidden)]
        pub const fn $pod_parts<$($part: Pod),+>() -> [Part; $n] {
            $parts::<$($part),+>()
        }

        #[doc(hidden)]
        pub const fn $no_uninit_parts<$($part: NoUninit),+>() -> [Part; $n] {
            $parts::<$($part),+>()
        }
    )+};
}

const POD: &str = "derive(Pod) was applied to a type with padding";
const NO_UNINIT: &str = "derive(NoUninit) was applied to a type with padding";

padding_assertions! {
    1 (P1)
        no_padding_1 pod_no_padding_1 no_uninit_no_padding_1,
        parts_1 pod_parts_1 no_uninit_parts_1;
    2 (P1 P2)
        no_padding_2 pod_no_padding_2 no_uninit_no_padding_2,
        parts_2 pod_parts_2 no_uninit_parts_2;
    3 (P1 P2 P3)
        no_padding_3 pod_no_padding_3 no_uninit_no_padding_3,
        parts_3 pod_parts_3 no_uninit_parts_3;
    4 (P1 P2 P3 P4)
        no_padding_4 pod_no_padding_4 no_uninit_no_padding_4,
        parts_4 pod_parts_4 no_uninit_parts_4;
    5 (P1 P2 P3 P4 P5)
        no_padding_5 pod_no_padding_5 no_uninit_no_padding_5,
        parts_5 pod_parts_5 no_uninit_parts_5;
    6 (P1 P2 P3 P4 P5 P6)
        no_padding_6 pod_no_padding_6 no_uninit_no_padding_6,
        parts_6 pod_parts_6 no_uninit_parts_6;
    7 (P1 P2 P3 P4 P5 P6 P7)
        no_padding_7 pod_no_padding_7 no_uninit_no_padding_7,
        parts_7 pod_parts_7 no_uninit_parts_7;
    8 (P1 P2 P3 P4 P5 P6 P7 P8)
        no_padding_8 pod_no_padding_8 no_uninit_no_padding_8,
        parts_8 pod_parts_8 no_uninit_parts_8;
    9 (P1 P2 P3 P4 P5 P6 P7 P8 P9)
        no_padding_9 pod_no_padding_9 no_uninit_no_padding_9,
        parts_9 pod_parts_9 no_uninit_parts_9;
    10 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10)
        no_padding_10 pod_no_padding_10 no_uninit_no_padding_10,
        parts_10 pod_parts_10 no_uninit_parts_10;
    11 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11)
        no_padding_11 pod_no_padding_11 no_uninit_no_padding_11,
        parts_11 pod_parts_11 no_uninit_parts_11;
    12 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12)
        no_padding_12 pod_no_padding_12 no_uninit_no_padding_12,
        parts_12 pod_parts_12 no_uninit_parts_12;
    13 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13)
        no_padding_13 pod_no_padding_13 no_uninit_no_padding_13,
        parts_13 pod_parts_13 no_uninit_parts_13;
    14 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14)
        no_padding_14 pod_no_padding_14 no_uninit_no_padding_14,
        parts_14 pod_parts_14 no_uninit_parts_14;
    15 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15)
        no_padding_15 pod_no_padding_15 no_uninit_no_padding_15,
        parts_15 pod_parts_15 no_uninit_parts_15;
    16 (P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15 P16)
        no_padding_16 pod_no_padding_16 no_uninit_no_padding_16,
        parts_16 pod_parts_16 no_uninit_parts_16;
}
