//! Derive macros for `memcraft`. All the logic lives in the C++ engine under `engine/`; this
//! file registers the nine derives and carries tokens across the C boundary.
//!
//! The bridge writes the input item into a flat buffer (the format described in
//! `engine/tokens/wire.h`), keeps the compiler's spans in a table whose indices are the span ids
//! the engine sees, and rebuilds the engine's answer into a `TokenStream`. It never panics:
//! anything unexpected in the answer becomes a `compile_error!`.

extern crate proc_macro;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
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
#[derive(Clone, Copy)]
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

fn expand(derive: Derive, input: TokenStream) -> TokenStream {
    let mut request = Request {
        bytes: Vec::with_capacity(4096),
        spans: vec![Span::call_site()],
        trees: vec![None],
    };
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
        return compile_error("memcraft: the derive engine could not allocate its answer");
    }
    // SAFETY: on success the engine hands over `out_len` initialised bytes at `out`, which stay
    // valid until they are given back with `memcraft_free` below.
    let answer = unsafe { std::slice::from_raw_parts(out, out_len) };
    let result = read_answer(answer, &request);
    // SAFETY: the buffer came from `memcraft_expand` with this length and is released once;
    // `answer` is not used after this point.
    unsafe { memcraft_free(out, out_len) };
    result.unwrap_or_else(compile_error)
}

/// The item being written to the wire, the spans its ids refer to (id 0 is the call site), and
/// the tokens themselves by the same ids (a group's under its whole span), which the answer
/// names instead of spelling them out.
struct Request {
    bytes: Vec<u8>,
    spans: Vec<Span>,
    trees: Vec<Option<TokenTree>>,
}

impl Request {
    /// Walks the stream once, depth first, with an explicit stack so that deep nesting cannot
    /// overflow ours.
    fn write_stream(&mut self, input: TokenStream) -> Result<(), &'static str> {
        let mut stack = vec![input.into_iter()];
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
                    let text = ident.to_string();
                    self.write_span(ident.span(), Some(TokenTree::Ident(ident)))?;
                    self.write_text(&text)?;
                }
                TokenTree::Punct(punct) => {
                    let ch = punct.as_char();
                    if !ch.is_ascii() {
                        return Err("memcraft: unexpected punctuation character from the compiler");
                    }
                    self.bytes.push(b'P');
                    let joint = punct.spacing() == Spacing::Joint;
                    self.write_span(punct.span(), Some(TokenTree::Punct(punct)))?;
                    self.bytes.push(ch as u8);
                    self.bytes.push(u8::from(joint));
                }
                TokenTree::Literal(literal) => {
                    self.bytes.push(b'L');
                    let text = literal.to_string();
                    self.write_span(literal.span(), Some(TokenTree::Literal(literal)))?;
                    self.write_text(&text)?;
                }
                TokenTree::Group(group) => {
                    self.bytes.push(b'G');
                    self.bytes.push(match group.delimiter() {
                        Delimiter::Parenthesis => 0,
                        Delimiter::Bracket => 1,
                        Delimiter::Brace => 2,
                        Delimiter::None => 3,
                    });
                    let stream = group.stream();
                    let (span, open, close) = (group.span(), group.span_open(), group.span_close());
                    self.write_span(span, Some(TokenTree::Group(group)))?;
                    self.write_span(open, None)?;
                    self.write_span(close, None)?;
                    stack.push(stream.into_iter());
                }
            }
        }
        Ok(())
    }

    fn write_span(&mut self, span: Span, tree: Option<TokenTree>) -> Result<(), &'static str> {
        let id = u32::try_from(self.spans.len()).map_err(|_| TOO_LARGE)?;
        self.spans.push(span);
        self.trees.push(tree);
        self.bytes.extend_from_slice(&id.to_le_bytes());
        Ok(())
    }

    fn write_text(&mut self, text: &str) -> Result<(), &'static str> {
        let len = u32::try_from(text.len()).map_err(|_| TOO_LARGE)?;
        self.bytes.extend_from_slice(&len.to_le_bytes());
        self.bytes.extend_from_slice(text.as_bytes());
        Ok(())
    }
}

const TOO_LARGE: &str = "memcraft: the item is too large for the derive engine";
const MALFORMED: &str = "memcraft: the derive engine answered with a malformed token stream";

/// The tokens of one stream being rebuilt: single trees not yet joined, and finished pieces
/// (text runs, already a `TokenStream` each). Joining them costs one compiler call per piece.
#[derive(Default)]
struct Pieces {
    trees: Vec<TokenTree>,
    streams: Vec<TokenStream>,
}

impl Pieces {
    fn push_stream(&mut self, stream: TokenStream) {
        if !self.trees.is_empty() {
            self.streams.push(TokenStream::from_iter(std::mem::take(&mut self.trees)));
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
            return self.streams.pop().unwrap_or_default();
        }
        TokenStream::from_iter(self.streams)
    }
}

/// Rebuilds the engine's answer. The request's own tokens come back by id and are cloned; the
/// templates' constant fragments arrive as text, each lexed by the compiler once per answer and
/// cloned wherever it repeats; everything else is built token by token with its span.
fn read_answer(bytes: &[u8], request: &Request) -> Result<TokenStream, &'static str> {
    let mut reader = Reader { bytes, pos: 0, spans: &request.spans };
    let mut fragments: Vec<(u32, TokenStream)> = Vec::new();
    let mut open_groups: Vec<(Pieces, Delimiter, Span)> = Vec::new();
    let mut current = Pieces::default();
    while let Some(tag) = reader.byte() {
        match tag {
            b'I' => {
                let span = reader.span()?;
                current.trees.push(make_ident(reader.text()?, span)?.into());
            }
            b'P' => {
                let span = reader.span()?;
                let ch = char::from(reader.byte().ok_or(MALFORMED)?);
                let spacing = match reader.byte() {
                    Some(0) => Spacing::Alone,
                    Some(1) => Spacing::Joint,
                    _ => return Err(MALFORMED),
                };
                if !PUNCT_CHARS.contains(ch) {
                    return Err(MALFORMED);
                }
                let mut punct = Punct::new(ch, spacing);
                punct.set_span(span);
                current.trees.push(punct.into());
            }
            b'L' => {
                const BAD_LITERAL: &str =
                    "memcraft: the derive engine produced a literal that does not parse";
                let span = reader.span()?;
                let text = reader.text()?;
                if !is_well_formed_literal(text) {
                    return Err(BAD_LITERAL);
                }
                let mut literal = Literal::from_str(text).map_err(|_| BAD_LITERAL)?;
                literal.set_span(span);
                current.trees.push(literal.into());
            }
            b'C' => {
                let id = usize::try_from(reader.u32()?).map_err(|_| MALFORMED)?;
                let tree = request.trees.get(id).and_then(Option::as_ref).ok_or(MALFORMED)?;
                current.trees.push(tree.clone());
            }
            b'T' => {
                // The engine sends as text only its templates' constant fragments, checked when
                // it compiled them (and by this crate's tests), joined by puncts and plain ASCII
                // identifiers of its own: nothing here can stop the compiler's lexer.
                const BAD_TEXT: &str =
                    "memcraft: the derive engine produced tokens that do not parse";
                let id = reader.u32()?;
                let stream = TokenStream::from_str(reader.text()?).map_err(|_| BAD_TEXT)?;
                if id != 0 {
                    fragments.push((id, stream.clone()));
                }
                current.push_stream(stream);
            }
            b'R' => {
                let id = reader.u32()?;
                let (_, stream) =
                    fragments.iter().find(|(seen, _)| *seen == id).ok_or(MALFORMED)?;
                current.push_stream(stream.clone());
            }
            b'G' => {
                let delimiter = match reader.byte() {
                    Some(0) => Delimiter::Parenthesis,
                    Some(1) => Delimiter::Bracket,
                    Some(2) => Delimiter::Brace,
                    Some(3) => Delimiter::None,
                    _ => return Err(MALFORMED),
                };
                // A rebuilt group has one span; its delimiters' own ids are not used.
                let span = reader.span()?;
                reader.span()?;
                reader.span()?;
                open_groups.push((std::mem::take(&mut current), delimiter, span));
            }
            b'E' => {
                let (outer, delimiter, span) = open_groups.pop().ok_or(MALFORMED)?;
                let contents = std::mem::replace(&mut current, outer);
                let mut group = Group::new(delimiter, contents.finish());
                group.set_span(span);
                current.trees.push(group.into());
            }
            _ => return Err(MALFORMED),
        }
    }
    if !open_groups.is_empty() {
        return Err(MALFORMED);
    }
    Ok(current.finish())
}

struct Reader<'a> {
    bytes: &'a [u8],
    pos: usize,
    spans: &'a [Span],
}

impl<'a> Reader<'a> {
    fn byte(&mut self) -> Option<u8> {
        let byte = *self.bytes.get(self.pos)?;
        self.pos += 1;
        Some(byte)
    }

    fn u32(&mut self) -> Result<u32, &'static str> {
        let end = self.pos.checked_add(4).ok_or(MALFORMED)?;
        let word = self.bytes.get(self.pos..end).ok_or(MALFORMED)?;
        self.pos = end;
        Ok(u32::from_le_bytes([word[0], word[1], word[2], word[3]]))
    }

    /// Span ids the request did not hand out stand for the call site.
    fn span(&mut self) -> Result<Span, &'static str> {
        let id = self.u32()?;
        Ok(usize::try_from(id)
            .ok()
            .and_then(|i| self.spans.get(i))
            .copied()
            .unwrap_or_else(Span::call_site))
    }

    fn text(&mut self) -> Result<&'a str, &'static str> {
        let len = usize::try_from(self.u32()?).map_err(|_| MALFORMED)?;
        let end = self.pos.checked_add(len).ok_or(MALFORMED)?;
        let bytes = self.bytes.get(self.pos..end).ok_or(MALFORMED)?;
        self.pos = end;
        std::str::from_utf8(bytes).map_err(|_| MALFORMED)
    }
}

/// The characters `Punct::new` accepts (it panics on any other); the same string as
/// `MEMCRAFT_PUNCT_CHARS` in `engine/base/punct.h`, which the tests check.
const PUNCT_CHARS: &str = "=<>!~+-*/%^&|@.,;:#$?'";

/// `Ident::new` and `Ident::new_raw` panic on text that is not an identifier, so it is checked
/// first. ASCII is checked here. The engine checks non-ASCII identifiers by Unicode's XID
/// properties, which never lose a character (Unicode's stability policy), so every compiler
/// newer than the engine's tables lexes them; here they go through the compiler's own lexer,
/// once the text is known to hold nothing but identifier characters (lexing anything else
/// could report errors of its own). The compiler normalises the text to NFC, so the identifier
/// it yields may differ from the text in form, never in meaning.
fn make_ident(text: &str, span: Span) -> Result<Ident, &'static str> {
    const BAD_IDENT: &str = "memcraft: the derive engine produced an invalid identifier";
    let (raw, name) = match text.strip_prefix("r#") {
        Some(name) => (true, name),
        None => (false, text),
    };
    if raw && matches!(name, "_" | "crate" | "self" | "super" | "Self") {
        return Err(BAD_IDENT);
    }
    if is_ascii_ident(name) {
        return Ok(if raw { Ident::new_raw(name, span) } else { Ident::new(name, span) });
    }
    if !raw && name == "$crate" {
        return Ok(Ident::new(name, span));
    }
    if name.is_ascii() || !may_be_unicode_ident(name) {
        return Err(BAD_IDENT);
    }
    let mut trees = TokenStream::from_str(text).map_err(|_| BAD_IDENT)?.into_iter();
    match (trees.next(), trees.next()) {
        (Some(TokenTree::Ident(mut ident)), None) => {
            ident.set_span(span);
            Ok(ident)
        }
        _ => Err(BAD_IDENT),
    }
}

fn is_ascii_ident(text: &str) -> bool {
    let mut bytes = text.bytes();
    matches!(bytes.next(), Some(b'a'..=b'z' | b'A'..=b'Z' | b'_'))
        && bytes.all(|b| b.is_ascii_alphanumeric() || b == b'_')
}

/// What the compiler's lexer could only read as one identifier or an error: its ASCII
/// characters are letters, digits and `_` (no digit first), so no whitespace, comment, quote or
/// punctuation can turn it into other tokens, and its other characters are neither whitespace
/// nor controls. Whether they are identifier characters was the engine's check.
fn may_be_unicode_ident(text: &str) -> bool {
    !text.starts_with(|c: char| c.is_ascii_digit())
        && text.chars().all(|c| {
            if c.is_ascii() {
                c.is_ascii_alphanumeric() || c == '_'
            } else {
                !c.is_whitespace() && !c.is_control()
            }
        })
}

/// Whether `text` is one literal token that the compiler can lex. `Literal::from_str` rejects
/// most malformed text with an error value, but an unterminated quote ends the compilation
/// instead, so every quote is checked to be closed, with nothing after it but a suffix.
fn is_well_formed_literal(text: &str) -> bool {
    let bytes = text.as_bytes();
    let digits = bytes.strip_prefix(b"-").unwrap_or(bytes);
    if digits.first().is_some_and(u8::is_ascii_digit) {
        return digits.iter().enumerate().all(|(i, &b)| {
            b.is_ascii_alphanumeric()
                || b == b'_'
                || b == b'.'
                || ((b == b'+' || b == b'-') && i > 0 && matches!(digits[i - 1], b'e' | b'E'))
        });
    }
    let (raw, rest) = match bytes {
        [b'b' | b'c', b'r', rest @ ..] | [b'r', rest @ ..] => (true, rest),
        [b'b' | b'c', rest @ ..] => (false, rest),
        rest => (false, rest),
    };
    let after = if raw {
        let hashes = rest.iter().take_while(|&&b| b == b'#').count();
        if hashes > 255 || rest.get(hashes) != Some(&b'"') {
            return false;
        }
        let body = &rest[hashes + 1..];
        let mut closing = vec![b'"'];
        closing.resize(hashes + 1, b'#');
        match body.windows(closing.len()).position(|w| w == closing.as_slice()) {
            Some(at) => &body[at + closing.len()..],
            None => return false,
        }
    } else {
        match rest {
            [b'"', body @ ..] => match end_of_quoted(body, b'"') {
                Some(after) => after,
                None => return false,
            },
            [b'\'', body @ ..] if !bytes.starts_with(b"c") => match body {
                [b'\\', ..] => match end_of_quoted(body, b'\'') {
                    Some(after) => after,
                    None => return false,
                },
                _ => {
                    // One character, then the closing quote.
                    let Ok(body) = std::str::from_utf8(body) else { return false };
                    let mut chars = body.chars();
                    match (chars.next(), chars.next()) {
                        (Some(c), Some('\'')) if c != '\'' => chars.as_str().as_bytes(),
                        _ => return false,
                    }
                }
            },
            _ => return false,
        }
    };
    after.iter().all(|&b| b.is_ascii_alphanumeric() || b == b'_')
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

/// `::core::compile_error! { "message" }` at the call site, built without the engine.
fn compile_error(message: &str) -> TokenStream {
    let span = Span::call_site();
    let colon = |spacing| TokenTree::from(Punct::new(':', spacing));
    TokenStream::from_iter([
        colon(Spacing::Joint),
        colon(Spacing::Alone),
        Ident::new("core", span).into(),
        colon(Spacing::Joint),
        colon(Spacing::Alone),
        Ident::new("compile_error", span).into(),
        Punct::new('!', Spacing::Alone).into(),
        Group::new(Delimiter::Brace, TokenStream::from(TokenTree::from(Literal::string(message))))
            .into(),
    ])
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
