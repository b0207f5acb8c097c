//! `TransparentWrapper` conversions, with hand-written impls.

use core::marker::PhantomData;
use core::num::Wrapping;

use memcraft::TransparentWrapper;

#[derive(Clone, Copy, Debug, PartialEq)]
#[repr(transparent)]
struct Meters(f64);

// SAFETY: `#[repr(transparent)]` around `f64`, no invariant of its own.
unsafe impl TransparentWrapper<f64> for Meters {}

/// A wrapper with a zero-sized marker beside the wrapped field.
#[repr(transparent)]
struct Tagged<T> {
    value: u32,
    _tag: PhantomData<T>,
}

// SAFETY: the only other field is zero-sized with alignment 1.
unsafe impl<T> TransparentWrapper<u32> for Tagged<T> {}

/// An unsized wrapper.
#[repr(transparent)]
struct Text([u8]);

// SAFETY: `#[repr(transparent)]` around `[u8]`, no invariant of its own.
unsafe impl TransparentWrapper<[u8]> for Text {}

/// A wrapped type that owns memory, to catch a double drop or a leak.
#[repr(transparent)]
struct Name(String);

// SAFETY: `#[repr(transparent)]` around `String`, no invariant of its own.
unsafe impl TransparentWrapper<String> for Name {}

#[test]
fn by_value_and_by_reference() {
    assert_eq!(Meters::wrap(2.5), Meters(2.5));
    assert_eq!(Meters(1.5).peel(), 1.5);

    let mut distance = 4.0;
    assert_eq!(Meters::wrap_ref(&distance), &Meters(4.0));
    Meters::wrap_mut(&mut distance).0 = 5.0;
    assert_eq!(distance, 5.0);

    let mut wrapped = Meters(6.0);
    assert_eq!(*Meters::peel_ref(&wrapped), 6.0);
    *Meters::peel_mut(&mut wrapped) = 7.0;
    assert_eq!(wrapped, Meters(7.0));

    let mut tagged = Tagged::<String>::wrap(9);
    *Tagged::<String>::peel_mut(&mut tagged) += 1;
    assert_eq!(tagged.value, 10);
}

#[test]
fn owning_values_move_through_without_a_second_drop() {
    let name = Name::wrap(String::from("memcraft"));
    assert_eq!(name.0, "memcraft");
    let back: String = name.peel();
    assert_eq!(back, "memcraft");
    let names = [Name(String::from("a")), Name(String::from("b"))];
    assert_eq!(Name::peel_slice(&names), ["a", "b"]);
}

#[test]
fn slices_keep_their_length() {
    let mut lengths = [1.0, 2.0, 3.0];
    assert_eq!(Meters::wrap_slice(&lengths), [Meters(1.0), Meters(2.0), Meters(3.0)]);
    Meters::wrap_slice_mut(&mut lengths)[1] = Meters(20.0);
    assert_eq!(lengths, [1.0, 20.0, 3.0]);

    let mut wrapped = [Meters(1.0), Meters(2.0)];
    assert_eq!(Meters::peel_slice(&wrapped), [1.0, 2.0]);
    Meters::peel_slice_mut(&mut wrapped)[0] = 10.0;
    assert_eq!(wrapped, [Meters(10.0), Meters(2.0)]);

    assert!(Meters::wrap_slice(&[]).is_empty());
}

#[test]
fn unsized_wrapped_type_keeps_its_metadata() {
    let mut bytes = *b"hello";
    let text: &Text = Text::wrap_ref(&bytes);
    assert_eq!(&text.0, b"hello");
    assert_eq!(Text::peel_ref(text), b"hello");

    Text::wrap_mut(&mut bytes).0[0] = b'j';
    assert_eq!(&bytes, b"jello");

    let text = Text::wrap_mut(&mut bytes[1..]);
    Text::peel_mut(text).fill(b'-');
    assert_eq!(&bytes, b"j----");

    let empty: &Text = Text::wrap_ref(&[]);
    assert_eq!(empty.0.len(), 0);
}

#[test]
fn wrapping_is_a_transparent_wrapper() {
    let counters = [250u8, 251];
    let wrapped: &[Wrapping<u8>] = Wrapping::wrap_slice(&counters);
    assert_eq!(wrapped[0] + Wrapping(10), Wrapping(4));
    assert_eq!(Wrapping(3u16).peel(), 3);
}

/// A wrong impl: the wrapper is smaller than the type it claims to wrap. Viewing a `u16` as a
/// `Narrow` stays within the `u16`'s memory, so the check can be shown without undefined
/// behaviour; the other direction, and `wrap` (refused at compile time), are not called.
#[repr(transparent)]
struct Narrow(u8);

// SAFETY: not true, on purpose: the reference conversions must notice in a debug build.
unsafe impl TransparentWrapper<u16> for Narrow {}

#[cfg(debug_assertions)]
#[test]
fn reference_forms_check_the_views_in_debug_builds() {
    let outcome = |convert: fn(&mut u16)| {
        std::panic::catch_unwind(move || convert(&mut 7)).map_err(|e| {
            e.downcast_ref::<&str>()
                .map(|s| s.to_string())
                .or_else(|| e.downcast_ref::<String>().cloned())
                .unwrap_or_default()
        })
    };
    let wrong = "a TransparentWrapper impl between types of different size or alignment";
    assert_eq!(
        outcome(|v| {
            let _ = Narrow::wrap_ref(v);
        }),
        Err(wrong.to_string())
    );
    assert_eq!(
        outcome(|v| {
            let _ = Narrow::wrap_mut(v);
        }),
        Err(wrong.to_string())
    );
}
