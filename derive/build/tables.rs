//! The engine's tables written out as Rust for the bridge: the derives (`engine/base/derives.def`),
//! the wire format's bytes (`engine/tokens/wire.def`), the punctuation characters
//! (`engine/base/punct.h`) and the words that cannot be raw identifiers
//! (`engine/tokens/never_raw.def`). The C++ side expands the same files with its X-macros, so the two
//! cannot drift apart. Each table line is one macro call on one line, its arguments without
//! commas of their own; anything else in the files is passed over.

use crate::toolchain::concat;

/// The arguments of each `NAME(...)` line of `text`, trimmed.
fn calls<'a>(text: &'a str, name: &str) -> Vec<Vec<&'a str>> {
    let mut rows = Vec::new();
    for line in text.lines() {
        let Some(rest) = line.trim().strip_prefix(name) else { continue };
        let Some(args) = rest.strip_prefix('(').and_then(|a| a.strip_suffix(')')) else {
            continue;
        };
        let mut row = Vec::new();
        for arg in args.split(',') {
            row.push(arg.trim());
        }
        rows.push(row);
    }
    rows
}

fn is_ident(text: &str) -> bool {
    let mut chars = text.chars();
    match chars.next() {
        Some(c) if c.is_ascii_alphabetic() || c == '_' => {}
        _ => return false,
    }
    chars.all(|c| c.is_ascii_alphanumeric() || c == '_')
}

/// `"text"` without its quotes, when it is a plain string literal.
fn string_literal(text: &str) -> Option<&str> {
    let inner = text.strip_prefix('"')?.strip_suffix('"')?;
    if inner.contains(['"', '\\']) {
        return None;
    }
    Some(inner)
}

fn bad_line(file: &str, what: &str, row: &[&str]) -> String {
    concat(&[file, ": ", what, ": (", &row.join(", "), ")"])
}

/// The `#[proc_macro_derive]` entries of `derives.def`, each calling `expand` with the engine's
/// number of its derive (its line's place in the table), and the number of derives.
pub fn derive_entries(def: &str) -> Result<String, String> {
    const FILE: &str = "engine/base/derives.def";
    let rows = calls(def, "MEMCRAFT_DERIVE");
    let mut out = String::from(
        "// Written by build.rs from engine/base/derives.def.\n\
         // The entries carry no doc comments: the runtime crate documents each derive on its\n\
         // re-export, and rustdoc would append a doc comment here to that page.\n",
    );
    for (number, row) in rows.iter().enumerate() {
        if row.len() != 7 || !is_ident(row[0]) || !is_ident(row[2]) {
            return Err(bad_line(
                FILE,
                "expected (Name, CONSTANT, entry, runs, trait, attr, attr)",
                row,
            ));
        }
        let mut attributes = String::new();
        for attribute in &row[5..] {
            if *attribute == "nullptr" {
                continue;
            }
            match string_literal(attribute) {
                Some(name) if is_ident(name) => {
                    if !attributes.is_empty() {
                        attributes.push_str(", ");
                    }
                    attributes.push_str(name);
                }
                _ => return Err(bad_line(FILE, "a helper attribute is not a string literal", row)),
            }
        }
        let attributes = if attributes.is_empty() {
            String::new()
        } else {
            concat(&[", attributes(", &attributes, ")"])
        };
        out.push_str(&concat(&[
            "#[proc_macro_derive(",
            row[0],
            &attributes,
            ")]\npub fn ",
            row[2],
            "(input: TokenStream) -> TokenStream {\n    expand(",
            &number.to_string(),
            ", input)\n}\n",
        ]));
    }
    if rows.is_empty() {
        return Err(concat(&[FILE, ": no MEMCRAFT_DERIVE lines"]));
    }
    out.push_str(&concat(&[
        "/// How many derives the engine numbers.\n#[allow(dead_code)]\npub(crate) const DERIVE_COUNT: u32 = ",
        &rows.len().to_string(),
        ";\n",
    ]));
    Ok(out)
}

/// `SCREAMING_CASE` of a `CamelCase` name.
fn screaming(name: &str) -> String {
    let mut out = String::new();
    for (i, c) in name.char_indices() {
        if c.is_ascii_uppercase() && i > 0 {
            out.push('_');
        }
        out.push(c.to_ascii_uppercase());
    }
    out
}

/// The wire format's tag bytes as `u8` constants, and the numbering of `Delimiter` and `Spacing`
/// both ways.
pub fn wire_format(def: &str) -> Result<String, String> {
    const FILE: &str = "engine/tokens/wire.def";
    let mut out = String::from("// Written by build.rs from engine/tokens/wire.def.\n");
    let tags = calls(def, "MEMCRAFT_WIRE_TAG");
    for row in &tags {
        let byte = row.get(1).and_then(|b| b.strip_prefix('\'')?.strip_suffix('\''));
        match byte {
            Some(byte)
                if row.len() == 2 && is_ident(row[0]) && byte.len() == 1 && is_ident(byte) =>
            {
                out.push_str(&concat(&[
                    "pub(crate) const ",
                    &screaming(row[0]),
                    ": u8 = b'",
                    byte,
                    "';\n",
                ]));
            }
            _ => return Err(bad_line(FILE, "expected (Name, 'c')", row)),
        }
    }
    for (kind, macro_name) in
        [("Delimiter", "MEMCRAFT_WIRE_DELIMITER"), ("Spacing", "MEMCRAFT_WIRE_SPACING")]
    {
        let rows = calls(def, macro_name);
        let mut to_number = String::new();
        let mut from_number = String::new();
        for row in &rows {
            if row.len() != 2 || !is_ident(row[0]) || row[1].parse::<u8>().is_err() {
                return Err(bad_line(FILE, "expected (Name, number)", row));
            }
            to_number.push_str(&concat(&["        ", kind, "::", row[0], " => ", row[1], ",\n"]));
            from_number.push_str(&concat(&[
                "        ",
                row[1],
                " => Some(",
                kind,
                "::",
                row[0],
                "),\n",
            ]));
        }
        if rows.is_empty() || tags.is_empty() {
            return Err(concat(&[FILE, ": no ", macro_name, " or MEMCRAFT_WIRE_TAG lines"]));
        }
        let lower = kind.to_ascii_lowercase();
        out.push_str(&concat(&[
            "pub(crate) fn ",
            &lower,
            "_number(",
            &lower,
            ": ",
            kind,
            ") -> u8 {\n    match ",
            &lower,
            " {\n",
            &to_number,
            "    }\n}\npub(crate) fn ",
            &lower,
            "_from(number: u8) -> Option<",
            kind,
            "> {\n    match number {\n",
            &from_number,
            "        _ => None,\n    }\n}\n",
        ]));
    }
    Ok(out)
}

/// The characters a punct may be, from the `MEMCRAFT_PUNCT_CHARS` definition of `punct.h`.
pub fn punct_chars(header: &str) -> Result<String, String> {
    for line in header.lines() {
        if let Some(value) = line.strip_prefix("#define MEMCRAFT_PUNCT_CHARS ") {
            if let Some(chars) = string_literal(value.trim()) {
                return Ok(concat(&[
                    "// Written by build.rs from engine/base/punct.h.\n\
                     /// The characters `Punct::new` accepts (it panics on any other).\n\
                     pub(crate) const PUNCT_CHARS: &str = \"",
                    chars,
                    "\";\n",
                ]));
            }
        }
    }
    Err("engine/base/punct.h: no `#define MEMCRAFT_PUNCT_CHARS \"...\"` line".to_string())
}

/// `is_raw_keyword`, true of the words `never_raw.def` lists: `r#` before them is no identifier.
pub fn never_raw(def: &str) -> Result<String, String> {
    let mut arms = String::new();
    for row in calls(def, "MEMCRAFT_NEVER_RAW") {
        match row.first().and_then(|word| string_literal(word)) {
            Some(word) if row.len() == 1 && (word == "_" || is_ident(word)) => {
                if !arms.is_empty() {
                    arms.push_str(" | ");
                }
                arms.push_str(&concat(&["\"", word, "\""]));
            }
            _ => return Err(bad_line("engine/tokens/never_raw.def", "expected (\"word\")", &row)),
        }
    }
    if arms.is_empty() {
        return Err("engine/tokens/never_raw.def: no MEMCRAFT_NEVER_RAW lines".to_string());
    }
    Ok(concat(&[
        "// Written by build.rs from engine/tokens/never_raw.def.\n\
         /// Whether `r#word` is no identifier.\n\
         pub(crate) fn is_raw_keyword(word: &str) -> bool {\n    matches!(word, ",
        &arms,
        ")\n}\n",
    ]))
}
