//! What the bridge checks of the engine's text before the compiler sees it: the compiler's
//! constructors panic, and its lexer can end the compilation, on text they do not take.

include!(concat!(env!("OUT_DIR"), "/punct.rs"));
include!(concat!(env!("OUT_DIR"), "/never_raw.rs"));

pub(crate) fn is_punct_char(byte: u8) -> bool {
    for &punct in PUNCT_CHARS.as_bytes() {
        if byte == punct {
            return true;
        }
    }
    false
}

pub(crate) fn has_non_ascii(text: &str) -> bool {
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

pub(crate) fn is_ascii_ident(text: &str) -> bool {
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
pub(crate) fn may_be_unicode_ident(text: &str) -> bool {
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
pub(crate) fn is_well_formed_literal(text: &str) -> bool {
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
pub(crate) fn end_of_quoted(body: &[u8], quote: u8) -> Option<&[u8]> {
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
