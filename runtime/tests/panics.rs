//! The panicking forms name the function and the error they hit.

use std::panic::{catch_unwind, UnwindSafe};

use memcraft::{checked, CastError};

type Call = Box<dyn FnOnce() + UnwindSafe>;

/// One row: the function's name as the message gives it, the expected error, and the call.
macro_rules! case {
    ($function:literal, $error:ident, $call:expr) => {
        (
            $function,
            CastError::$error,
            Box::new(move || {
                let _ = $call;
            }) as Call,
        )
    };
}

fn assert_panics_with(cases: Vec<(&str, CastError, Call)>) {
    for (function, error, call) in cases {
        let payload = catch_unwind(call).expect_err(function);
        let message = match payload.downcast::<String>() {
            Ok(message) => *message,
            Err(_) => String::from("<not a formatted message>"),
        };
        assert_eq!(message, format!("{function} failed: {error}"));
    }
}

#[test]
fn error_messages_are_distinct() {
    let errors = [
        CastError::AlignmentMismatch,
        CastError::SizeMismatch,
        CastError::TrailingBytes,
        CastError::InvalidBitPattern,
    ];
    let messages: Vec<String> = errors.iter().map(ToString::to_string).collect();
    for (i, message) in messages.iter().enumerate() {
        assert!(!message.is_empty());
        assert!(!messages[..i].contains(message), "{message}");
    }
}

#[cfg(feature = "std")]
#[test]
fn cast_error_is_a_std_error() {
    let error: Box<dyn std::error::Error> = Box::new(CastError::TrailingBytes);
    assert_eq!(error.to_string(), CastError::TrailingBytes.to_string());
}

#[test]
fn panicking_forms_report_the_function_and_the_error() {
    #[repr(C, align(8))]
    struct Buffer([u8; 16]);
    static BUFFER: Buffer = Buffer([2; 16]);
    let misaligned = &BUFFER.0[1..5];

    assert_panics_with(vec![
        case!("from_bytes", SizeMismatch, memcraft::from_bytes::<u32>(&[0; 3])),
        case!("from_bytes", AlignmentMismatch, memcraft::from_bytes::<u32>(misaligned)),
        case!("from_bytes_mut", SizeMismatch, memcraft::from_bytes_mut::<u16>(&mut [0; 3])),
        case!("read_from_bytes", SizeMismatch, memcraft::read_from_bytes::<u16>(&[0; 3])),
        case!("cast", SizeMismatch, memcraft::cast::<u8, u16>(1)),
        case!("cast_ref", SizeMismatch, memcraft::cast_ref::<u8, u16>(&1)),
        case!("cast_mut", SizeMismatch, memcraft::cast_mut::<u8, u16>(&mut 1)),
        case!("cast_slice", TrailingBytes, memcraft::cast_slice::<u8, u16>(&[1; 3])),
        case!("cast_slice_mut", TrailingBytes, memcraft::cast_slice_mut::<u8, u16>(&mut [1; 3])),
        case!("checked::from_bytes", InvalidBitPattern, checked::from_bytes::<bool>(&[2])),
        case!(
            "checked::from_bytes_mut",
            InvalidBitPattern,
            checked::from_bytes_mut::<bool>(&mut [2])
        ),
        case!(
            "checked::read_from_bytes",
            InvalidBitPattern,
            checked::read_from_bytes::<bool>(&[2])
        ),
        case!("checked::cast", InvalidBitPattern, checked::cast::<u32, char>(0xD800)),
        case!("checked::cast_ref", InvalidBitPattern, checked::cast_ref::<u8, bool>(&2)),
        case!("checked::cast_mut", InvalidBitPattern, checked::cast_mut::<u8, bool>(&mut 2)),
        case!("checked::cast_slice", InvalidBitPattern, checked::cast_slice::<u8, bool>(&[1, 2])),
        case!(
            "checked::cast_slice_mut",
            InvalidBitPattern,
            checked::cast_slice_mut::<u8, bool>(&mut [2])
        ),
    ]);
}

#[cfg(feature = "alloc")]
#[test]
fn owned_panicking_forms_report_the_function_and_the_error() {
    assert_panics_with(vec![
        case!("cast_box", SizeMismatch, memcraft::cast_box::<u8, u16>(Box::new(1))),
        case!(
            "cast_slice_box",
            TrailingBytes,
            memcraft::cast_slice_box::<u8, [u8; 2]>(vec![1; 3].into())
        ),
        case!("cast_vec", AlignmentMismatch, memcraft::cast_vec::<u8, u16>(vec![1; 4])),
    ]);
}
