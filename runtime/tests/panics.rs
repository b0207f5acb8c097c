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
        CastError::SizeOverflow,
        CastError::AllocationFailed,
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

#[test]
fn prefix_suffix_and_write_panics_report_the_function_and_the_error() {
    #[repr(C, align(8))]
    struct Buffer([u8; 16]);
    static BUFFER: Buffer = Buffer([2; 16]);
    let misaligned = &BUFFER.0[1..9];

    assert_panics_with(vec![
        case!("from_prefix", SizeMismatch, memcraft::from_prefix::<u32>(&[0; 3])),
        case!("from_prefix", AlignmentMismatch, memcraft::from_prefix::<u32>(misaligned)),
        case!("from_suffix", SizeMismatch, memcraft::from_suffix::<u16>(&[0])),
        case!("from_prefix_mut", SizeMismatch, memcraft::from_prefix_mut::<u16>(&mut [0])),
        case!("from_suffix_mut", SizeMismatch, memcraft::from_suffix_mut::<u16>(&mut [])),
        case!(
            "read_from_prefix",
            SizeMismatch,
            memcraft::read_from_prefix::<u64>(&misaligned[..7])
        ),
        case!("read_from_suffix", SizeMismatch, memcraft::read_from_suffix::<u16>(&[1])),
        case!("slice_from_prefix", SizeMismatch, memcraft::slice_from_prefix::<u8>(&[1], 2)),
        case!("write_to", SizeMismatch, memcraft::write_to(&1u32, &mut [0; 5])),
        case!("write_to_prefix", SizeMismatch, memcraft::write_to_prefix(&1u32, &mut [0; 3])),
        case!("checked::from_prefix", InvalidBitPattern, checked::from_prefix::<bool>(&[2])),
        case!("checked::from_suffix", InvalidBitPattern, checked::from_suffix::<bool>(&[1, 2])),
        case!(
            "checked::from_prefix_mut",
            InvalidBitPattern,
            checked::from_prefix_mut::<bool>(&mut [2])
        ),
        case!("checked::from_suffix_mut", SizeMismatch, checked::from_suffix_mut::<bool>(&mut [])),
        case!(
            "checked::read_from_prefix",
            InvalidBitPattern,
            checked::read_from_prefix::<char>(&[0xFF; 4])
        ),
        case!(
            "checked::read_from_suffix",
            InvalidBitPattern,
            checked::read_from_suffix::<bool>(&[1, 3])
        ),
        case!(
            "checked::slice_from_prefix",
            InvalidBitPattern,
            checked::slice_from_prefix::<bool>(&[1, 3], 2)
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
        case!("collect_vec", TrailingBytes, memcraft::collect_vec::<u16>(&[1; 3])),
        case!("zeroed_slice_box", SizeOverflow, memcraft::zeroed_slice_box::<u16>(usize::MAX)),
        case!("zeroed_vec", SizeOverflow, memcraft::zeroed_vec::<u64>(usize::MAX / 4)),
        case!("zeroed_extend", SizeOverflow, memcraft::zeroed_extend(&mut vec![(); 2], usize::MAX)),
        case!("checked::collect_vec", InvalidBitPattern, checked::collect_vec::<bool>(&[3])),
        case!("checked::cast_box", InvalidBitPattern, checked::cast_box::<u8, bool>(Box::new(3))),
        case!(
            "checked::cast_slice_box",
            InvalidBitPattern,
            checked::cast_slice_box::<u8, bool>(vec![3].into())
        ),
        case!("checked::cast_vec", InvalidBitPattern, checked::cast_vec::<u8, bool>(vec![0, 3])),
    ]);
}

/// The zeroed allocations blame their caller: the panic's location is this file.
#[cfg(feature = "alloc")]
#[test]
fn zeroed_allocation_panics_point_at_the_caller() {
    let calls: [(&str, Call); 3] = [
        ("zeroed_vec", Box::new(|| drop(memcraft::zeroed_vec::<u32>(usize::MAX)))),
        ("zeroed_slice_box", Box::new(|| drop(memcraft::zeroed_slice_box::<u32>(usize::MAX)))),
        ("zeroed_extend", Box::new(|| memcraft::zeroed_extend(&mut vec![0u8], usize::MAX))),
    ];
    for (function, call) in calls {
        let location = std::sync::Arc::new(std::sync::Mutex::new(None));
        let seen = location.clone();
        let previous = std::panic::take_hook();
        let prefix = format!("{function} failed");
        std::panic::set_hook(Box::new(move |info| {
            // Only this panic: the other tests of this binary panic on other threads.
            let message = info.payload().downcast_ref::<String>();
            if message.is_some_and(|m| m.starts_with(&prefix)) {
                *seen.lock().unwrap() = info.location().map(|l| l.file().to_string());
            }
        }));
        let result = catch_unwind(call);
        std::panic::set_hook(previous);
        assert!(result.is_err(), "{function} did not panic");
        let file = location.lock().unwrap().take();
        assert_eq!(file.as_deref(), Some(file!()), "{function}");
    }
}
