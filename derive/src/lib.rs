//! Derive macros for `memcraft`. All the logic lives in the C++ engine under `engine/`; this
//! file registers the nine derives and carries tokens across the C boundary.
//!
//! The bridge writes the input item into a flat buffer (the format described in
//! `engine/tokens/wire.h`), keeps the compiler's tokens in a table whose indices are the span ids
//! the engine sees, and rebuilds the engine's answer into a `TokenStream`. It never panics:
//! anything unexpected in the answer becomes a `compile_error!`.
//!
//! This crate is compiled in every clean build of its users, at their opt-level, so it is
//! written to instantiate little: plain loops rather than iterator adaptors and closures, one
//! table of `TokenTree`s for every span id, and the same few collection types throughout.

extern crate proc_macro;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::fmt;
use std::os::raw::c_int;
use std::str::FromStr;

// The entries carry no doc comments: the runtime crate documents each derive on its
// re-export, and rustdoc would append a doc comment here to that page.
// Derives `Pod`: every bit pattern is valid and the type has no padding.
#[proc_macro_derive(Pod, attributes(memcraft))]
pub fn derive_pod(input: TokenStream) -> TokenStream {
    expand(Derive::Pod, input)
}

// Derives `AnyBitPattern`: every bit pattern is valid (padding allowed), which implies `Zeroable`.
#[proc_macro_derive(AnyBitPattern, attributes(memcraft))]
pub fn derive_anybitpattern(input: TokenStream) -> TokenStream {
    expand(Derive::AnyBitPattern, input)
}

// Derives `Zeroable`: the all-zero bit pattern is a valid value.
#[proc_macro_derive(Zeroable, attributes(memcraft, zeroable))]
pub fn derive_zeroable(input: TokenStream) -> TokenStream {
    expand(Derive::Zeroable, input)
}

// Derives `NoUninit`: the type has no uninitialised (padding) bytes.
#[proc_macro_derive(NoUninit, attributes(memcraft))]
pub fn derive_no_uninit(input: TokenStream) -> TokenStream {
    expand(Derive::NoUninit, input)
}

// Derives `CheckedBitPattern`: bit patterns can be checked for validity at run time.
#[proc_macro_derive(CheckedBitPattern)]
pub fn derive_maybe_pod(input: TokenStream) -> TokenStream {
    expand(Derive::CheckedBitPattern, input)
}

// Derives `TransparentWrapper`: a `#[repr(transparent)]` wrapper around one field's type.
#[proc_macro_derive(TransparentWrapper, attributes(memcraft, transparent))]
pub fn derive_transparent(input: TokenStream) -> TokenStream {
    expand(Derive::TransparentWrapper, input)
}

// Derives `Contiguous`: a fieldless enum whose discriminants form one integer range.
#[proc_macro_derive(Contiguous)]
pub fn derive_contiguous(input: TokenStream) -> TokenStream {
    expand(Derive::Contiguous, input)
}

// Derives `PartialEq` and `Eq` by comparing the values' bytes.
#[proc_macro_derive(ByteEq)]
pub fn derive_byte_eq(input: TokenStream) -> TokenStream {
    expand(Derive::ByteEq, input)
}

// Derives `Hash` by hashing the value's bytes.
#[proc_macro_derive(ByteHash)]
pub fn derive_byte_hash(input: TokenStream) -> TokenStream {
    expand(Derive::ByteHash, input)
}

/// The engine's derive numbers (`enum memcraft_derive` in `engine/include/memcraft/engine.h`).
#[repr(u32)]
enum Derive {
    Pod = 0,
    AnyBitPattern = 1,
    Zeroable = 2,
    NoUninit = 3,
    CheckedBitPattern = 4,
    TransparentWrapper = 5,
    Contiguous = 6,
    ByteEq = 7,
    ByteHash = 8,
}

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

/// What all nine entries run: one copy, not one per derive.
#[inline(never)]
fn expand(derive: Derive, input: TokenStream) -> TokenStream {
    let mut request = Request {
        bytes: Vec::with_capacity(4096),
        tokens: Vec::with_capacity(256),
        text: String::with_capacity(64),
    };
    request.tokens.push(stand_in(Span::call_site()));
    if let Err(message) = request.write_stream(input) {
        return compile_error(message);
    }

    let mut out: *mut u8 = std::ptr::null_mut();
    let mut out_len: usize = 0;
    // SAFETY: the input pointer and length describe a live buffer, and the engine writes the
    // answer's address and length through the two out pointers; it never unwinds.
    let status = unsafe {
        memcraft_expand(
            derive as u32,
            request.bytes.as_ptr(),
            request.bytes.len(),
            &mut out,
            &mut out_len,
        )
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

/// The item being written to the wire, and the compiler's tokens by the span ids the engine
/// sees: the answer names a request's token by its id instead of spelling it out, and every
/// other token it sends takes the span of the entry its id names. Id 0 and a group's two
/// delimiter ids, which name a span but no token, hold a stand-in punct with that span.
struct Request {
    bytes: Vec<u8>,
    tokens: Vec<TokenTree>,
    /// Where a token's text is formatted before it is copied into `bytes`.
    text: String,
}

fn stand_in(span: Span) -> TokenTree {
    let mut punct = Punct::new('.', Spacing::Alone);
    punct.set_span(span);
    TokenTree::Punct(punct)
}

impl Request {
    /// Walks the stream once, depth first, with an explicit stack so that deep nesting cannot
    /// overflow ours.
    fn write_stream(&mut self, input: TokenStream) -> Result<(), &'static str> {
        let mut stack = Vec::with_capacity(16);
        stack.push(input.into_iter());
        while let Some(level) = stack.last_mut() {
            let Some(tree) = level.next() else {
                stack.pop();
                if !stack.is_empty() {
                    self.bytes.push(b'E');
                }
                continue;
            };
            match tree {
                TokenTree::Ident(ident) => {
                    self.bytes.push(b'I');
                    self.write_id()?;
                    self.write_text(&ident)?;
                    self.tokens.push(TokenTree::Ident(ident));
                }
                TokenTree::Punct(punct) => {
                    let ch = punct.as_char();
                    if !ch.is_ascii() {
                        return Err(BAD_INPUT_PUNCT);
                    }
                    self.bytes.push(b'P');
                    self.write_id()?;
                    self.bytes.push(ch as u8);
                    self.bytes.push(u8::from(punct.spacing() == Spacing::Joint));
                    self.tokens.push(TokenTree::Punct(punct));
                }
                TokenTree::Literal(literal) => {
                    self.bytes.push(b'L');
                    self.write_id()?;
                    self.write_text(&literal)?;
                    self.tokens.push(TokenTree::Literal(literal));
                }
                TokenTree::Group(group) => {
                    self.bytes.push(b'G');
                    self.bytes.push(match group.delimiter() {
                        Delimiter::Parenthesis => 0,
                        Delimiter::Bracket => 1,
                        Delimiter::Brace => 2,
                        Delimiter::None => 3,
                    });
                    stack.push(group.stream().into_iter());
                    let (open, close) = (group.span_open(), group.span_close());
                    self.write_id()?;
                    self.tokens.push(TokenTree::Group(group));
                    self.write_id()?;
                    self.tokens.push(stand_in(open));
                    self.write_id()?;
                    self.tokens.push(stand_in(close));
                }
            }
        }
        Ok(())
    }

    /// The id of the token pushed next.
    fn write_id(&mut self) -> Result<(), &'static str> {
        if self.tokens.len() > u32::MAX as usize {
            return Err(TOO_LARGE);
        }
        self.bytes.extend_from_slice(&(self.tokens.len() as u32).to_le_bytes());
        Ok(())
    }

    /// The token's text as the compiler prints it, behind its length.
    fn write_text(&mut self, token: &dyn fmt::Display) -> Result<(), &'static str> {
        self.text.clear();
        if fmt::write(&mut self.text, format_args!("{token}")).is_err()
            || self.text.len() > u32::MAX as usize
        {
            return Err(TOO_LARGE);
        }
        self.bytes.extend_from_slice(&(self.text.len() as u32).to_le_bytes());
        self.bytes.extend_from_slice(self.text.as_bytes());
        Ok(())
    }

    /// The span of id `id`; ids the request did not hand out stand for the call site.
    fn span(&self, id: u32) -> Span {
        match self.tokens.get(id as usize) {
            Some(token) => token.span(),
            None => Span::call_site(),
        }
    }

    /// The request's token with id `id`, if the id names one (not a stand-in).
    fn token(&self, id: u32) -> Option<&TokenTree> {
        let id = id as usize;
        if id == 0 || self.is_group(id - 1) || (id >= 2 && self.is_group(id - 2)) {
            return None;
        }
        self.tokens.get(id)
    }

    fn is_group(&self, index: usize) -> bool {
        matches!(self.tokens.get(index), Some(TokenTree::Group(_)))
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
const BAD_INPUT_PUNCT: &str =
    compile_error_text!("memcraft: unexpected punctuation character from the compiler");
const NO_ANSWER: &str =
    compile_error_text!("memcraft: the derive engine could not allocate its answer");
const MALFORMED: &str =
    compile_error_text!("memcraft: the derive engine answered with a malformed token stream");
const BAD_LITERAL: &str =
    compile_error_text!("memcraft: the derive engine produced a literal that does not parse");
const BAD_TEXT: &str =
    compile_error_text!("memcraft: the derive engine produced tokens that do not parse");
const BAD_IDENT: &str =
    compile_error_text!("memcraft: the derive engine produced an invalid identifier");

/// The tokens of one stream being rebuilt: single trees not yet joined, and finished pieces
/// (text runs, already a `TokenStream` each), with the delimiter and span of the group they
/// will fill. Joining them costs one compiler call per piece.
struct Level {
    trees: Vec<TokenTree>,
    streams: Vec<TokenStream>,
    delimiter: Delimiter,
    span: Span,
}

impl Level {
    fn new(delimiter: Delimiter, span: Span) -> Level {
        Level { trees: Vec::new(), streams: Vec::new(), delimiter, span }
    }

    fn push_stream(&mut self, stream: TokenStream) {
        if !self.trees.is_empty() {
            let trees = std::mem::take(&mut self.trees);
            self.streams.push(TokenStream::from_iter(trees));
        }
        self.streams.push(stream);
    }

    fn finish(mut self) -> TokenStream {
        if self.streams.is_empty() {
            return TokenStream::from_iter(self.trees);
        }
        if !self.trees.is_empty() {
            self.streams.push(TokenStream::from_iter(self.trees));
        }
        if self.streams.len() == 1 {
            if let Some(stream) = self.streams.pop() {
                return stream;
            }
        }
        TokenStream::from_iter(self.streams)
    }
}

/// Rebuilds the engine's answer. The request's own tokens come back by id and are cloned; the
/// templates' constant fragments arrive as text, each lexed by the compiler once per answer and
/// cloned wherever it repeats; everything else is built token by token with its span.
fn read_answer(bytes: &[u8], request: &Request) -> Result<TokenStream, &'static str> {
    let mut reader = Reader { bytes, pos: 0 };
    // Numbered fragments, the one numbered n at n - 1.
    let mut fragments: Vec<TokenStream> = Vec::new();
    let mut outer: Vec<Level> = Vec::new();
    let mut current = Level::new(Delimiter::None, Span::call_site());
    while reader.pos < bytes.len() {
        let tag = reader.byte()?;
        match tag {
            b'I' => {
                let span = request.span(reader.u32()?);
                current.trees.push(TokenTree::Ident(make_ident(reader.text()?, span)?));
            }
            b'P' => {
                let span = request.span(reader.u32()?);
                let ch = reader.byte()?;
                let spacing = match reader.byte()? {
                    0 => Spacing::Alone,
                    1 => Spacing::Joint,
                    _ => return Err(MALFORMED),
                };
                if !is_punct_char(ch) {
                    return Err(MALFORMED);
                }
                let mut punct = Punct::new(char::from(ch), spacing);
                punct.set_span(span);
                current.trees.push(TokenTree::Punct(punct));
            }
            b'L' => {
                let span = request.span(reader.u32()?);
                let text = reader.text()?;
                if !is_well_formed_literal(text) {
                    return Err(BAD_LITERAL);
                }
                let Ok(mut literal) = Literal::from_str(text) else { return Err(BAD_LITERAL) };
                literal.set_span(span);
                current.trees.push(TokenTree::Literal(literal));
            }
            b'C' => match request.token(reader.u32()?) {
                Some(token) => current.trees.push(token.clone()),
                None => return Err(MALFORMED),
            },
            b'T' => {
                // The engine sends as text only its templates' constant fragments, checked when
                // it compiled them (and by this crate's tests), joined by puncts and plain ASCII
                // identifiers of its own: nothing here can stop the compiler's lexer.
                let number = reader.u32()?;
                let Ok(stream) = TokenStream::from_str(reader.text()?) else {
                    return Err(BAD_TEXT);
                };
                if number != 0 {
                    if number as usize != fragments.len() + 1 {
                        return Err(MALFORMED);
                    }
                    fragments.push(stream.clone());
                }
                current.push_stream(stream);
            }
            b'R' => {
                let number = reader.u32()? as usize;
                if number == 0 || number > fragments.len() {
                    return Err(MALFORMED);
                }
                current.push_stream(fragments[number - 1].clone());
            }
            b'G' => {
                let delimiter = match reader.byte()? {
                    0 => Delimiter::Parenthesis,
                    1 => Delimiter::Bracket,
                    2 => Delimiter::Brace,
                    3 => Delimiter::None,
                    _ => return Err(MALFORMED),
                };
                // A rebuilt group has one span; its delimiters' own ids are not used.
                let span = request.span(reader.u32()?);
                reader.u32()?;
                reader.u32()?;
                outer.push(std::mem::replace(&mut current, Level::new(delimiter, span)));
            }
            b'E' => {
                let Some(parent) = outer.pop() else { return Err(MALFORMED) };
                let contents = std::mem::replace(&mut current, parent);
                let span = contents.span;
                let mut group = Group::new(contents.delimiter, contents.finish());
                group.set_span(span);
                current.trees.push(TokenTree::Group(group));
            }
            _ => return Err(MALFORMED),
        }
    }
    if !outer.is_empty() {
        return Err(MALFORMED);
    }
    Ok(current.finish())
}

struct Reader<'a> {
    bytes: &'a [u8],
    pos: usize,
}

impl<'a> Reader<'a> {
    fn byte(&mut self) -> Result<u8, &'static str> {
        match self.bytes.get(self.pos) {
            Some(&byte) => {
                self.pos += 1;
                Ok(byte)
            }
            None => Err(MALFORMED),
        }
    }

    fn u32(&mut self) -> Result<u32, &'static str> {
        if self.bytes.len() - self.pos < 4 {
            return Err(MALFORMED);
        }
        let at = self.pos;
        self.pos += 4;
        let b = self.bytes;
        Ok(u32::from_le_bytes([b[at], b[at + 1], b[at + 2], b[at + 3]]))
    }

    fn text(&mut self) -> Result<&'a str, &'static str> {
        let len = self.u32()? as usize;
        if self.bytes.len() - self.pos < len {
            return Err(MALFORMED);
        }
        let bytes = &self.bytes[self.pos..self.pos + len];
        self.pos += len;
        match std::str::from_utf8(bytes) {
            Ok(text) => Ok(text),
            Err(_) => Err(MALFORMED),
        }
    }
}

/// The characters `Punct::new` accepts (it panics on any other); the same string as
/// `MEMCRAFT_PUNCT_CHARS` in `engine/base/punct.h`, which the tests check.
const PUNCT_CHARS: &str = "=<>!~+-*/%^&|@.,;:#$?'";

fn is_punct_char(byte: u8) -> bool {
    for &punct in PUNCT_CHARS.as_bytes() {
        if byte == punct {
            return true;
        }
    }
    false
}

/// `Ident::new` and `Ident::new_raw` panic on text that is not an identifier, so it is checked
/// first. ASCII is checked here. The engine checks non-ASCII identifiers by Unicode's XID
/// properties, which never lose a character (Unicode's stability policy), so every compiler
/// newer than the engine's tables lexes them; here they go through the compiler's own lexer,
/// once the text is known to hold nothing but identifier characters (lexing anything else
/// could report errors of its own). The compiler normalises the text to NFC, so the identifier
/// it yields may differ from the text in form, never in meaning.
fn make_ident(text: &str, span: Span) -> Result<Ident, &'static str> {
    let bytes = text.as_bytes();
    let raw = bytes.len() >= 2 && bytes[0] == b'r' && bytes[1] == b'#';
    let name = if raw { &text[2..] } else { text };
    if raw && matches!(name, "_" | "crate" | "self" | "super" | "Self") {
        return Err(BAD_IDENT);
    }
    if is_ascii_ident(name) {
        return Ok(if raw { Ident::new_raw(name, span) } else { Ident::new(name, span) });
    }
    if !raw && name == "$crate" {
        return Ok(Ident::new(name, span));
    }
    if !has_non_ascii(name) || !may_be_unicode_ident(name) {
        return Err(BAD_IDENT);
    }
    let Ok(stream) = TokenStream::from_str(text) else { return Err(BAD_IDENT) };
    let mut trees = stream.into_iter();
    match (trees.next(), trees.next()) {
        (Some(TokenTree::Ident(mut ident)), None) => {
            ident.set_span(span);
            Ok(ident)
        }
        _ => Err(BAD_IDENT),
    }
}

fn has_non_ascii(text: &str) -> bool {
    for &byte in text.as_bytes() {
        if byte >= 0x80 {
            return true;
        }
    }
    false
}

fn is_ident_byte(byte: u8) -> bool {
    byte.is_ascii_alphanumeric() || byte == b'_'
}

fn is_ascii_ident(text: &str) -> bool {
    let bytes = text.as_bytes();
    if bytes.is_empty() || !(bytes[0].is_ascii_alphabetic() || bytes[0] == b'_') {
        return false;
    }
    for &byte in bytes {
        if !is_ident_byte(byte) {
            return false;
        }
    }
    true
}

/// What the compiler's lexer could only read as one identifier or an error: its ASCII
/// characters are letters, digits and `_` (no digit first), so no whitespace, comment, quote or
/// punctuation can turn it into other tokens, and its other characters are neither whitespace
/// nor controls. Whether they are identifier characters was the engine's check.
fn may_be_unicode_ident(text: &str) -> bool {
    if matches!(text.as_bytes().first(), Some(b'0'..=b'9')) {
        return false;
    }
    for c in text.chars() {
        let fits = if c.is_ascii() {
            c.is_ascii_alphanumeric() || c == '_'
        } else {
            !c.is_whitespace() && !c.is_control()
        };
        if !fits {
            return false;
        }
    }
    true
}

/// Whether `text` is one literal token that the compiler can lex. `Literal::from_str` rejects
/// most malformed text with an error value, but an unterminated quote ends the compilation
/// instead, so every quote is checked to be closed, with nothing after it but a suffix.
fn is_well_formed_literal(text: &str) -> bool {
    let bytes = text.as_bytes();
    let digits = if bytes.first() == Some(&b'-') { &bytes[1..] } else { bytes };
    if matches!(digits.first(), Some(b'0'..=b'9')) {
        for i in 0..digits.len() {
            let b = digits[i];
            let sign = (b == b'+' || b == b'-') && i > 0 && matches!(digits[i - 1], b'e' | b'E');
            if !(is_ident_byte(b) || b == b'.' || sign) {
                return false;
            }
        }
        return true;
    }
    let (raw, rest) = match bytes {
        [b'b' | b'c', b'r', rest @ ..] | [b'r', rest @ ..] => (true, rest),
        [b'b' | b'c', rest @ ..] => (false, rest),
        rest => (false, rest),
    };
    let after = if raw {
        let mut hashes = 0;
        while rest.get(hashes) == Some(&b'#') {
            hashes += 1;
        }
        if hashes > 255 || rest.get(hashes) != Some(&b'"') {
            return false;
        }
        match end_of_raw(&rest[hashes + 1..], hashes) {
            Some(after) => after,
            None => return false,
        }
    } else {
        match rest {
            [b'"', body @ ..] => match end_of_quoted(body, b'"') {
                Some(after) => after,
                None => return false,
            },
            [b'\'', body @ ..] if bytes[0] != b'c' => match body {
                [b'\\', ..] => match end_of_quoted(body, b'\'') {
                    Some(after) => after,
                    None => return false,
                },
                // One character, then the closing quote (the text is UTF-8, so the first byte
                // gives the character's length).
                [first, ..] if *first != b'\'' => {
                    let len = match *first {
                        0..=0x7f => 1,
                        0xc0..=0xdf => 2,
                        0xe0..=0xef => 3,
                        _ => 4,
                    };
                    if body.get(len) != Some(&b'\'') {
                        return false;
                    }
                    &body[len + 1..]
                }
                _ => return false,
            },
            _ => return false,
        }
    };
    for &b in after {
        if !is_ident_byte(b) {
            return false;
        }
    }
    true
}

/// The bytes after the first `"` in `body` that is followed by `hashes` `#`s.
fn end_of_raw(body: &[u8], hashes: usize) -> Option<&[u8]> {
    let mut i = 0;
    while i < body.len() {
        if body[i] == b'"' {
            let mut n = 0;
            while n < hashes && body.get(i + 1 + n) == Some(&b'#') {
                n += 1;
            }
            if n == hashes {
                return Some(&body[i + 1 + hashes..]);
            }
        }
        i += 1;
    }
    None
}

/// The bytes after the closing `quote` of a body that may hold backslash escapes.
fn end_of_quoted(body: &[u8], quote: u8) -> Option<&[u8]> {
    let mut i = 0;
    while i < body.len() {
        match body[i] {
            b'\\' => i += 2,
            b if b == quote => return body.get(i + 1..),
            _ => i += 1,
        }
    }
    None
}

/// One of the `compile_error_text!` constants as tokens, built without the engine.
fn compile_error(text: &str) -> TokenStream {
    match TokenStream::from_str(text) {
        Ok(stream) => stream,
        Err(_) => TokenStream::new(),
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn literal_check_accepts_what_the_compiler_prints() {
        for text in [
            "0",
            "-3",
            "1_000u64",
            "0x1F",
            "0b1010_i8",
            "1.0f32",
            "1.",
            "-1.5e-3",
            "2E+10",
            "'a'",
            "'é'",
            "'\\''",
            "'\\u{1F600}'",
            "'日'",
            "'😀'",
            "'\\\\'",
            "b'\\x7f'",
            "\"\"",
            "\"a\\\"b\"",
            "\"\\\\\"",
            "\"x\"suffix",
            "b\"bytes\"",
            "c\"c str\"",
            "r\"raw\"",
            "r#\"a \"quote\" b\"#",
            "br##\"x\"#y\"##",
            "cr\"x\"",
        ] {
            assert!(is_well_formed_literal(text), "{text} should pass");
        }
    }

    #[test]
    fn literal_check_rejects_what_would_stop_the_lexer() {
        for text in [
            "",
            "-",
            "- 3",
            "\"unterminated",
            "\"ends in escape\\\"",
            "'",
            "''",
            "'ab'",
            "'\\'",
            "c'x'",
            "'é",
            "'éx'",
            "'😀",
            "r\"open",
            "r#\"x\"",
            "r#\"x\"##",
            "x\"prefix\"",
            "\"a\" \"b\"",
            "\"a\"-",
            "-\"a\"",
            "1 2",
            "ident",
        ] {
            assert!(!is_well_formed_literal(text), "{text:?} should fail");
        }
    }

    #[test]
    fn text_runs_are_checked_before_the_compiler_lexes_them() {
        for ok in [
            "unsafe impl<'a> ::m::Pod for X {}",
            "const A: i8 = -1;",
            "#[doc = \"a \\\" ' /* b\"] f()",
            "r#type",
        ] {
            assert!(is_safe_text_run(ok), "{ok}");
        }
        for bad in [
            "\"open",
            "'c'",
            "a /* b",
            "// x",
            "(",
            "(]",
            "a ` b",
            "é",
            "'",
            "r\"\\\" \"",
            "r#\"x\"#",
            "b\"x\"",
        ] {
            assert!(!is_safe_text_run(bad), "{bad}");
        }
    }

    #[test]
    fn identifier_check() {
        for text in ["a", "_", "_a1", "Self", "fn"] {
            assert!(is_ascii_ident(text), "{text}");
        }
        for text in ["", "1a", "a-b", "a b", "é", "r#a"] {
            assert!(!is_ascii_ident(text), "{text:?}");
        }

        // Non-ASCII text reaches the compiler's lexer only when nothing in it could lex as
        // anything but identifier characters.
        for text in ["größe", "_ï", "日本", "e\u{301}"] {
            assert!(may_be_unicode_ident(text), "{text}");
        }
        for text in ["1é", "é b", "é-b", "é\"", "é/*", "é\u{85}", "é\u{2028}", "é\u{a0}"] {
            assert!(!may_be_unicode_ident(text), "{text:?}");
        }
    }
    /// Text outside identifiers, punctuation, integer and plain string literals and delimited groups
    /// (a stray quote, a comment opener, a character the lexer refuses) could end the compilation
    /// in `from_str` instead of returning an error. The engine's fragments are checked with this
    /// once, here, rather than on every request: their strings closed, their delimiters balanced,
    /// their characters expected ones.
    fn is_safe_text_run(text: &str) -> bool {
        let bytes = text.as_bytes();
        let mut depth: Vec<u8> = Vec::new();
        let mut i = 0;
        while i < bytes.len() {
            let b = bytes[i];
            match b {
                // A plain string only: after an identifier character or `#` it would be a raw or
                // prefixed literal (`r"\"`), which the compiler reads differently.
                b'"' if i > 0
                    && (bytes[i - 1].is_ascii_alphanumeric()
                        || matches!(bytes[i - 1], b'_' | b'#')) =>
                {
                    return false;
                }
                b'"' => match end_of_quoted(&bytes[i + 1..], b'"') {
                    Some(after) => i = bytes.len() - after.len(),
                    None => return false,
                },
                b'/' if matches!(bytes.get(i + 1), Some(b'/' | b'*')) => return false,
                b'(' | b'[' | b'{' => {
                    depth.push(b);
                    i += 1;
                }
                b')' | b']' | b'}' => {
                    let open = match b {
                        b')' => b'(',
                        b']' => b'[',
                        _ => b'{',
                    };
                    if depth.pop() != Some(open) {
                        return false;
                    }
                    i += 1;
                }
                // A quote only as a lifetime: followed by an identifier, never closed.
                b'\'' => {
                    if !matches!(bytes.get(i + 1), Some(b'a'..=b'z' | b'A'..=b'Z' | b'_')) {
                        return false;
                    }
                    let ident = bytes[i + 1..]
                        .iter()
                        .take_while(|b| b.is_ascii_alphanumeric() || **b == b'_')
                        .count();
                    if bytes.get(i + 1 + ident) == Some(&b'\'') {
                        return false;
                    }
                    i += 1 + ident;
                }
                b if b.is_ascii_alphanumeric() || b == b'_' || b == b' ' => i += 1,
                b if PUNCT_CHARS.contains(char::from(b)) => i += 1,
                _ => return false,
            }
        }
        depth.is_empty()
    }

    /// A request for `source` in the wire format, as the bridge writes it: a rough lexer that
    /// knows identifiers, integers, plain strings, puncts and delimiters, enough for test items.
    fn request(source: &str) -> Vec<u8> {
        let mut out = Vec::new();
        let mut id = 0u32;
        let mut next_id = || {
            id += 1;
            id.to_le_bytes()
        };
        let bytes = source.as_bytes();
        let mut i = 0;
        while i < bytes.len() {
            let b = bytes[i];
            let start = i;
            i += 1;
            match b {
                b' ' | b'\n' => {}
                b'(' | b'[' | b'{' => {
                    out.push(b'G');
                    out.push(match b {
                        b'(' => 0,
                        b'[' => 1,
                        _ => 2,
                    });
                    for _ in 0..3 {
                        out.extend_from_slice(&next_id());
                    }
                }
                b')' | b']' | b'}' => out.push(b'E'),
                b'"' => {
                    while bytes[i] != b'"' {
                        i += 1;
                    }
                    i += 1;
                    out.push(b'L');
                    out.extend_from_slice(&next_id());
                    out.extend_from_slice(&u32::try_from(i - start).unwrap().to_le_bytes());
                    out.extend_from_slice(&bytes[start..i]);
                }
                b if b.is_ascii_alphanumeric() || b == b'_' => {
                    while i < bytes.len() && (bytes[i].is_ascii_alphanumeric() || bytes[i] == b'_')
                    {
                        i += 1;
                    }
                    out.push(if b.is_ascii_digit() { b'L' } else { b'I' });
                    out.extend_from_slice(&next_id());
                    out.extend_from_slice(&u32::try_from(i - start).unwrap().to_le_bytes());
                    out.extend_from_slice(&bytes[start..i]);
                }
                _ => {
                    assert!(PUNCT_CHARS.contains(char::from(b)), "{}", char::from(b));
                    out.push(b'P');
                    out.extend_from_slice(&next_id());
                    out.push(b);
                    out.push(u8::from(
                        bytes.get(i).is_some_and(|n| PUNCT_CHARS.contains(char::from(*n))),
                    ));
                }
            }
        }
        out
    }

    /// The texts of the answer's fragments.
    fn fragments(answer: &[u8]) -> Vec<String> {
        let mut texts = Vec::new();
        let mut i = 0;
        let u32_at = |i: usize| {
            u32::from_le_bytes([answer[i], answer[i + 1], answer[i + 2], answer[i + 3]]) as usize
        };
        while i < answer.len() {
            let tag = answer[i];
            i += 1;
            match tag {
                b'I' | b'L' => i += 8 + u32_at(i + 4),
                b'P' => i += 6,
                b'G' => i += 13,
                b'E' => {}
                b'C' | b'R' => i += 4,
                b'T' => {
                    let len = u32_at(i + 4);
                    texts.push(String::from_utf8(answer[i + 8..i + 8 + len].to_vec()).unwrap());
                    i += 8 + len;
                }
                _ => panic!("unknown tag {tag}"),
            }
        }
        texts
    }

    #[test]
    fn every_fragment_the_engine_sends_is_safe_text() {
        let items = [
            "#[repr(C)] struct S { a: u8, b: u16 }",
            "#[repr(C)] struct G<'a, T: Copy, const N: usize> where T: 'a { a: &'a [T; N] }",
            "#[repr(C, packed)] struct P<T> { a: T }",
            "#[repr(u8)] enum E { A = 1, B, C }",
            "#[repr(C)] enum F { A, B }",
            "#[repr(C, u8)] enum V { A(u8), B { x: u16 }, C }",
            "#[repr(u16)] enum W { A(u8), B { x: u16 } }",
            "#[repr(transparent)] enum T { A(u8) }",
            "#[repr(transparent)] struct X(u8);",
            "#[repr(transparent)] #[transparent(u16)] struct Y<Z> { a: u16, b: Z }",
            "#[repr(C)] union U { a: u8, b: u8 }",
            "#[zeroable(bound = \"T: Copy\")] #[memcraft(crate = \"m\")] struct B<T> { a: T }",
            "#[repr(u8)] enum Z { A = 0, B(u8) }",
        ];
        let mut seen = 0;
        for item in items {
            let input = request(item);
            for derive in 0..9u32 {
                let mut out: *mut u8 = std::ptr::null_mut();
                let mut out_len = 0usize;
                // SAFETY: as in `expand`.
                let status = unsafe {
                    memcraft_expand(derive, input.as_ptr(), input.len(), &mut out, &mut out_len)
                };
                assert_eq!(status, 0);
                // SAFETY: as in `expand`.
                let answer = unsafe { std::slice::from_raw_parts(out, out_len) }.to_vec();
                // SAFETY: as in `expand`.
                unsafe { memcraft_free(out, out_len) };
                for text in fragments(&answer) {
                    assert!(is_safe_text_run(&text), "derive {derive} on {item}: {text}");
                    seen += 1;
                }
            }
        }
        assert!(seen > 100, "only {seen} fragments");
    }

    /// The nine entries of `engine/base/derives.def`: name, entry function, helper attributes.
    fn derive_table() -> Vec<(String, String, Vec<String>)> {
        include_str!("../engine/base/derives.def")
            .lines()
            .filter_map(|line| line.strip_prefix("MEMCRAFT_DERIVE(")?.strip_suffix(')'))
            .map(|args| {
                let fields: Vec<&str> = args.split(',').map(str::trim).collect();
                let attrs = fields[3..]
                    .iter()
                    .filter(|a| **a != "nullptr")
                    .map(|a| a.trim_matches('"').to_string())
                    .collect();
                (fields[0].to_string(), fields[2].to_string(), attrs)
            })
            .collect()
    }

    #[test]
    fn the_entries_follow_the_engines_table_of_derives() {
        let table = derive_table();
        assert_eq!(table.len(), 9);
        let source = include_str!("lib.rs");
        let source = &source[..source.find("#[cfg(test)]").unwrap()];
        let mut entries = Vec::new();
        let mut rest = source;
        while let Some(at) = rest.find("#[proc_macro_derive(") {
            rest = &rest[at + "#[proc_macro_derive(".len()..];
            let header = &rest[..rest.find(")]").unwrap() + 1];
            let name = header.split([',', ')']).next().unwrap().trim().to_string();
            let attrs: Vec<String> = match header.find("attributes(") {
                Some(a) => header[a + "attributes(".len()..]
                    .split(')')
                    .next()
                    .unwrap()
                    .split(',')
                    .map(|s| s.trim().to_string())
                    .collect(),
                None => Vec::new(),
            };
            let body = &rest[rest.find("pub fn ").unwrap() + "pub fn ".len()..];
            let function = body[..body.find('(').unwrap()].to_string();
            let call = &body[body.find("expand(Derive::").unwrap() + "expand(Derive::".len()..];
            let variant = call[..call.find(',').unwrap()].to_string();
            entries.push((name, function, attrs, variant));
        }
        assert_eq!(entries.len(), 9);
        let numbers = &source[source.find("enum Derive {").unwrap()..];
        let numbers = &numbers[..numbers.find('}').unwrap()];
        for (i, ((name, entry, attrs), (macro_name, function, macro_attrs, variant))) in
            table.iter().zip(&entries).enumerate()
        {
            assert_eq!((name, entry, attrs), (macro_name, function, macro_attrs), "entry {i}");
            assert_eq!(variant, name);
            assert!(numbers.contains(&format!("    {name} = {i},")), "Derive::{name} must be {i}");
        }
    }

    #[test]
    fn punctuation_is_the_engines() {
        let header = include_str!("../engine/base/punct.h");
        assert!(header.contains(&format!("#define MEMCRAFT_PUNCT_CHARS \"{PUNCT_CHARS}\"")));
    }
}
