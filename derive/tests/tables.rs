//! The build script's reading of the engine's tables: a line it cannot read fails the build
//! with the table's name, rather than writing Rust that disagrees with the engine.

#[allow(dead_code)]
#[path = "../build/toolchain.rs"]
mod toolchain;

#[path = "../build/tables.rs"]
mod tables;

#[test]
fn the_derive_table_numbers_its_entries_in_order() {
    let rust = tables::derive_entries(include_str!("../engine/base/derives.def")).unwrap();
    let zeroable = rust.find("#[proc_macro_derive(Zeroable, attributes(memcraft, zeroable))]");
    let contiguous = rust.find("#[proc_macro_derive(Contiguous)]\npub fn derive_contiguous(");
    assert!(zeroable.is_some() && contiguous.is_some(), "{rust}");
    assert!(rust[zeroable.unwrap()..].contains("expand(2, input)"), "{rust}");
    assert!(rust.contains("DERIVE_COUNT: u32 = 9;"), "{rust}");
}

type Writer = fn(&str) -> Result<String, String>;

#[test]
fn malformed_table_lines_fail_with_the_tables_name() {
    let cases: [(Writer, &str, &str); 8] = [
        (
            tables::derive_entries,
            "MEMCRAFT_DERIVE(Pod, POD, derive_pod, run, \"Pod\", nullptr)",
            "derives.def",
        ),
        (
            tables::derive_entries,
            "MEMCRAFT_DERIVE(Pod, POD, derive_pod, r, \"Pod\", memcraft, nullptr)",
            "derives.def",
        ),
        (tables::derive_entries, "// no lines", "derives.def"),
        (tables::wire_format, "MEMCRAFT_WIRE_TAG(Ident, 'II')", "wire.def"),
        (
            tables::wire_format,
            "MEMCRAFT_WIRE_TAG(Ident, 'I')\nMEMCRAFT_WIRE_DELIMITER(Brace, two)",
            "wire.def",
        ),
        (tables::wire_format, "MEMCRAFT_WIRE_TAG(Ident, 'I')", "wire.def"),
        (tables::punct_chars, "#define MEMCRAFT_PUNCT_CHARS =<>", "punct.h"),
        (tables::never_raw, "MEMCRAFT_NEVER_RAW(crate)", "never_raw.def"),
    ];
    for (write, table, file) in cases {
        match write(table) {
            Ok(rust) => panic!("{table:?} was read as {rust}"),
            Err(message) => assert!(message.contains(file), "{table:?}: {message}"),
        }
    }
}
