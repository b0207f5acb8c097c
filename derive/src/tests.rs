//! The bridge's own checks, and the engine's answers to requests written as the bridge writes
//! them.

use crate::validate::{
    end_of_quoted, is_ascii_ident, is_well_formed_literal, may_be_unicode_ident, PUNCT_CHARS,
};
use crate::wire;
use crate::{memcraft_expand, memcraft_free};
use proc_macro::{Delimiter, Spacing};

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
                out.push(wire::GROUP);
                out.push(wire::delimiter_number(match b {
                    b'(' => Delimiter::Parenthesis,
                    b'[' => Delimiter::Bracket,
                    _ => Delimiter::Brace,
                }));
                for _ in 0..3 {
                    out.extend_from_slice(&next_id());
                }
            }
            b')' | b']' | b'}' => out.push(wire::END),
            b'"' => {
                while bytes[i] != b'"' {
                    i += 1;
                }
                i += 1;
                out.push(wire::LITERAL);
                out.extend_from_slice(&next_id());
                out.extend_from_slice(&u32::try_from(i - start).unwrap().to_le_bytes());
                out.extend_from_slice(&bytes[start..i]);
            }
            b if b.is_ascii_alphanumeric() || b == b'_' => {
                while i < bytes.len() && (bytes[i].is_ascii_alphanumeric() || bytes[i] == b'_') {
                    i += 1;
                }
                out.push(if b.is_ascii_digit() { wire::LITERAL } else { wire::IDENT });
                out.extend_from_slice(&next_id());
                out.extend_from_slice(&u32::try_from(i - start).unwrap().to_le_bytes());
                out.extend_from_slice(&bytes[start..i]);
            }
            _ => {
                assert!(PUNCT_CHARS.contains(char::from(b)), "{}", char::from(b));
                out.push(wire::PUNCT);
                out.extend_from_slice(&next_id());
                out.push(b);
                let joint = bytes.get(i).is_some_and(|n| PUNCT_CHARS.contains(char::from(*n)));
                out.push(wire::spacing_number(if joint { Spacing::Joint } else { Spacing::Alone }));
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
            wire::IDENT | wire::LITERAL => i += 8 + u32_at(i + 4),
            wire::PUNCT => i += 6,
            wire::GROUP => i += 13,
            wire::END => {}
            wire::COPY | wire::REPEAT => i += 4,
            wire::TEXT => {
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
        for derive in 0..crate::DERIVE_COUNT {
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
