//! Derive macros for `memcraft`. All the logic lives in the C++ engine under `engine/`; this
//! crate registers the derives and carries tokens across the C boundary.
//!
//! The derives' entries are written by build.rs from the engine's table of derives
//! (`engine/base/derives.def`). The bridge (`wire`) writes the input item into a flat buffer
//! (the format described in `engine/tokens/wire.h`), keeps the compiler's tokens in a table whose indices are the span ids
//! the engine sees, and rebuilds the engine's answer into a `TokenStream`. It never panics:
//! anything unexpected in the answer becomes a `compile_error!`.
//!
//! This crate is compiled in every clean build of its users, at their opt-level, so it is
//! written to instantiate little: plain loops rather than iterator adaptors and closures, one
//! table of `TokenTree`s for every span id, and the same few collection types throughout.

extern crate proc_macro;

use proc_macro::TokenStream;
use std::os::raw::c_int;
use std::str::FromStr;

#[cfg(test)]
mod tests;
mod validate;
mod wire;

use wire::{read_answer, Request};

include!(concat!(env!("OUT_DIR"), "/derives.rs"));

extern "C" {
    fn memcraft_expand(
        derive: u32,
        input: *const u8,
        input_len: usize,
        out: *mut *mut u8,
        out_len: *mut usize,
    ) -> c_int;
    fn memcraft_free(buffer: *mut u8, len: usize);
}
/// What every entry runs, with the engine's number of its derive: one copy, not one per derive.
#[inline(never)]
fn expand(derive: u32, input: TokenStream) -> TokenStream {
    let mut request = Request::new();
    if let Err(message) = request.write_stream(input) {
        return compile_error(message);
    }

    let mut out: *mut u8 = std::ptr::null_mut();
    let mut out_len: usize = 0;
    // SAFETY: the input pointer and length describe a live buffer, and the engine writes the
    // answer's address and length through the two out pointers; it never unwinds.
    let status = unsafe {
        memcraft_expand(derive, request.bytes.as_ptr(), request.bytes.len(), &mut out, &mut out_len)
    };
    if status != 0 || out.is_null() {
        return compile_error(NO_ANSWER);
    }
    // SAFETY: on success the engine hands over `out_len` initialised bytes at `out`, which stay
    // valid until they are given back with `memcraft_free` below.
    let answer = unsafe { std::slice::from_raw_parts(out, out_len) };
    let result = read_answer(answer, &request);
    // SAFETY: the buffer came from `memcraft_expand` with this length and is released once;
    // `answer` is not used after this point.
    unsafe { memcraft_free(out, out_len) };
    match result {
        Ok(stream) => stream,
        Err(message) => compile_error(message),
    }
}
/// `::core::compile_error! { "message" }` at the call site, as the text the compiler lexes for
/// it: each error this file reports is one such constant, its message plain text without quotes
/// or backslashes.
macro_rules! compile_error_text {
    ($message:literal) => {
        concat!("::core::compile_error! { \"", $message, "\" }")
    };
}

const TOO_LARGE: &str =
    compile_error_text!("memcraft: the item is too large for the derive engine");
pub(crate) const BAD_INPUT_PUNCT: &str =
    compile_error_text!("memcraft: unexpected punctuation character from the compiler");
pub(crate) const NO_ANSWER: &str =
    compile_error_text!("memcraft: the derive engine could not allocate its answer");
pub(crate) const MALFORMED: &str =
    compile_error_text!("memcraft: the derive engine answered with a malformed token stream");
pub(crate) const BAD_LITERAL: &str =
    compile_error_text!("memcraft: the derive engine produced a literal that does not parse");
pub(crate) const BAD_TEXT: &str =
    compile_error_text!("memcraft: the derive engine produced tokens that do not parse");
pub(crate) const BAD_IDENT: &str =
    compile_error_text!("memcraft: the derive engine produced an invalid identifier");

/// One of the `compile_error_text!` constants as tokens, built without the engine.
pub(crate) fn compile_error(text: &str) -> TokenStream {
    match TokenStream::from_str(text) {
        Ok(stream) => stream,
        Err(_) => TokenStream::new(),
    }
}
