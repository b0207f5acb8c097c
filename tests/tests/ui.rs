//! Compile-fail tests. Every `ui/*.rs` case is compiled by rustc, as a library, against the
//! workspace's `memcraft` with its derives, and the errors rustc reports are compared with the
//! `//~ ERROR` annotations in the case (syntax in `ui_harness/expect.rs`): a missing or an
//! unexpected error fails the case. A case without annotations must compile. Warnings and notes
//! are not compared. A case is compiled in the 2021 edition unless a line says otherwise
//! (`// edition: 2015`).
//!
//! `MEMCRAFT_UI=text` runs only the cases whose file name contains `text`.

mod ui_harness;

use std::env;
use std::ffi::OsString;
use std::fmt::Write as _;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;

use ui_harness::expect::{compare, parse_annotations, reported_errors};
use ui_harness::json::Json;

/// What a case is compiled against: the runtime built with these features.
const FEATURES: &str = "derive";

struct Toolchain {
    rustc: OsString,
    /// The `memcraft` rlib and the folder of its dependencies (none for the harness's own test).
    memcraft: Option<(PathBuf, PathBuf)>,
    out_dir: PathBuf,
}

#[test]
fn ui() {
    let crate_dir = Path::new(env!("CARGO_MANIFEST_DIR"));
    let filter = env::var("MEMCRAFT_UI").unwrap_or_default();
    let mut cases: Vec<String> = fs::read_dir(crate_dir.join("ui"))
        .expect("the ui/ folder of memcraft-tests")
        .filter_map(|entry| entry.ok()?.file_name().into_string().ok())
        .filter(|name| name.ends_with(".rs") && name.contains(&filter))
        .collect();
    cases.sort();
    assert!(!cases.is_empty(), "no ui cases match `{filter}`");

    let toolchain = build_runtime(crate_dir).unwrap_or_else(|e| panic!("{e}"));

    let next = AtomicUsize::new(0);
    let failures = Mutex::new(Vec::new());
    let workers = std::thread::available_parallelism().map_or(2, |n| n.get()).min(cases.len());
    std::thread::scope(|scope| {
        for _ in 0..workers {
            scope.spawn(|| {
                while let Some(case) = cases.get(next.fetch_add(1, Ordering::Relaxed)) {
                    if let Err(report) = run_case(crate_dir, &format!("ui/{case}"), &toolchain) {
                        failures.lock().unwrap().push((case.clone(), report));
                    }
                }
            });
        }
    });

    let mut failures = failures.into_inner().unwrap();
    failures.sort();
    let mut report = String::new();
    for (_, text) in &failures {
        report.push_str(text);
    }
    assert!(
        failures.is_empty(),
        "{} of {} ui cases failed:\n{report}",
        failures.len(),
        cases.len()
    );
}

/// Builds `memcraft` in a target directory of its own (cargo holds the lock on ours while the
/// tests run) and finds its rlib in cargo's JSON messages.
fn build_runtime(crate_dir: &Path) -> Result<Toolchain, String> {
    let workspace = crate_dir.parent().ok_or("memcraft-tests has no parent folder")?;
    let harness_target = harness_target(workspace);

    let cargo = env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
    let mut build = Command::new(&cargo);
    build
        .current_dir(workspace)
        .args([
            "build",
            "-p",
            "memcraft",
            "--features",
            FEATURES,
            "--message-format=json",
            "--target-dir",
        ])
        .arg(&harness_target)
        .stdin(Stdio::null());
    for name in inherited_build_settings() {
        build.env_remove(name);
    }
    let output = build.output().map_err(|e| format!("cannot run cargo: {e}"))?;
    if !output.status.success() {
        return Err(format!(
            "building memcraft for the ui cases failed:\n{}{}",
            messages_rendered(&String::from_utf8_lossy(&output.stdout)),
            String::from_utf8_lossy(&output.stderr)
        ));
    }

    // The rlib of memcraft (cargo may report its copy outside deps/), and the folder of
    // memcraft-derive, where rustc finds it as a dependency.
    let mut rlib = None;
    let mut deps_dir = None;
    for line in String::from_utf8_lossy(&output.stdout).lines() {
        let Ok(message) = Json::parse(line) else { continue };
        if message.get("reason").and_then(Json::as_str) != Some("compiler-artifact") {
            continue;
        }
        let name = message.get("target").and_then(|t| t.get("name")).and_then(Json::as_str);
        let files: Vec<&str> = message
            .get("filenames")
            .map(Json::as_array)
            .unwrap_or(&[])
            .iter()
            .filter_map(Json::as_str)
            .collect();
        match name {
            Some("memcraft") => {
                rlib = files.iter().find(|f| f.ends_with(".rlib")).map(PathBuf::from)
            }
            Some("memcraft_derive" | "memcraft-derive") => {
                deps_dir = files.first().and_then(|f| Path::new(f).parent()).map(Path::to_path_buf)
            }
            _ => {}
        }
    }
    let memcraft_rlib = rlib.ok_or("cargo reported no rlib for memcraft")?;
    let deps_dir = deps_dir.ok_or("cargo reported no library for memcraft-derive")?;
    Ok(Toolchain {
        rustc: rustc(),
        memcraft: Some((memcraft_rlib, deps_dir)),
        out_dir: harness_target.join("ui-out"),
    })
}

/// What the outer `cargo test` was given that the nested build must not see: its jobserver,
/// and flags meant for the tests' target. Under `RUSTFLAGS=-Zsanitizer=address cargo test
/// --target ...` the tests are built with a sanitizer and the proc macro without; a nested
/// build without `--target` would apply the flags to the proc macro too and fail. The cases
/// are compiled by a plain rustc, so the runtime they link is built plainly as well.
fn inherited_build_settings() -> Vec<OsString> {
    let fixed = [
        "CARGO_MAKEFLAGS",
        "MAKEFLAGS",
        "MFLAGS",
        "RUSTFLAGS",
        "CARGO_ENCODED_RUSTFLAGS",
        "RUSTDOCFLAGS",
        "CARGO_ENCODED_RUSTDOCFLAGS",
        "CARGO_BUILD_RUSTFLAGS",
        "CARGO_BUILD_RUSTDOCFLAGS",
        "CARGO_BUILD_TARGET",
        "CARGO_BUILD_TARGET_DIR",
        "CARGO_TARGET_DIR",
    ];
    let mut names: Vec<OsString> = fixed.iter().map(OsString::from).collect();
    // The per-target form, `CARGO_TARGET_<TRIPLE>_RUSTFLAGS`.
    names.extend(env::vars_os().map(|(name, _)| name).filter(|name| {
        let name = name.to_string_lossy();
        name.starts_with("CARGO_TARGET_") && name.ends_with("_RUSTFLAGS")
    }));
    names
}

fn rustc() -> OsString {
    env::var_os("RUSTC").unwrap_or_else(|| "rustc".into())
}

/// `<target>/ui-harness`, beside the test binary, which runs from `<target>/<profile>/deps`.
fn harness_target(workspace: &Path) -> PathBuf {
    let exe = env::current_exe().ok();
    let target = exe.as_deref().and_then(|e| e.ancestors().nth(3)).map(Path::to_path_buf);
    target.unwrap_or_else(|| workspace.join("target")).join("ui-harness")
}

/// The rendered compiler errors among cargo's JSON messages.
fn messages_rendered(stdout: &str) -> String {
    stdout
        .lines()
        .filter_map(|line| Json::parse(line).ok())
        .filter_map(|m| m.get("message")?.get("rendered")?.as_str().map(String::from))
        .collect()
}

/// Compiles the case at `dir/relative`; a mismatch comes back as its report.
fn run_case(dir: &Path, relative: &str, toolchain: &Toolchain) -> Result<(), String> {
    let source =
        fs::read_to_string(dir.join(relative)).map_err(|e| format!("{relative}: {e}\n"))?;
    let expected =
        parse_annotations(&source).map_err(|e| format!("{relative}: bad annotation: {e}\n"))?;
    let stem = Path::new(relative).file_stem().and_then(|s| s.to_str()).unwrap_or("case");
    let crate_name: String =
        stem.chars().map(|c| if c.is_ascii_alphanumeric() { c } else { '_' }).collect();

    // A case may ask for another edition with a line `// edition: 2015`.
    let edition =
        source.lines().find_map(|line| line.strip_prefix("// edition:")).map_or("2021", str::trim);
    let mut rustc = Command::new(&toolchain.rustc);
    // A full build, not only a check: some assertions are evaluated only during codegen.
    rustc
        .current_dir(dir)
        .arg(relative)
        .args([
            "--edition",
            edition,
            "--crate-type",
            "lib",
            "--error-format=json",
            "--emit=link",
            "-C",
            "debuginfo=0",
        ])
        .arg("--crate-name")
        .arg(format!("ui_{crate_name}"))
        .arg("--out-dir")
        .arg(toolchain.out_dir.join(stem))
        .stdin(Stdio::null());
    if let Some((rlib, deps)) = &toolchain.memcraft {
        rustc.arg("--extern").arg(format!("memcraft={}", rlib.display()));
        rustc.arg("-L").arg(format!("dependency={}", deps.display()));
    }
    let output = rustc.output().map_err(|e| format!("{relative}: cannot run rustc: {e}\n"))?;
    let stderr = String::from_utf8_lossy(&output.stderr);
    let (reported, other) = reported_errors(&stderr, relative);
    let mismatch = compare(&expected, &reported);
    let crashed = !output.status.success() && reported.is_empty();
    if mismatch.is_empty() && !crashed {
        return Ok(());
    }

    let mut report = format!(
        "\n{relative}: {} missing, {} unexpected error(s)\n",
        mismatch.missing.len(),
        mismatch.unexpected.len()
    );
    for want in &mismatch.missing {
        let _ = writeln!(report, "  - missing     {want}");
    }
    for got in &mismatch.unexpected {
        let _ = writeln!(report, "  + unexpected  {got}");
    }
    if crashed {
        let _ = writeln!(report, "  rustc failed ({}) without reporting an error", output.status);
    }
    report.push_str("  rustc reported:\n");
    for error in &reported {
        for line in error.rendered.lines() {
            let _ = writeln!(report, "    | {line}");
        }
    }
    for line in &other {
        let _ = writeln!(report, "    | {line}");
    }
    Err(report)
}

/// The harness itself, on cases that need no memcraft: it must pass a case whose annotations
/// match and fail one with a missing or an unexpected error.
#[test]
fn harness_detects_mismatches() {
    let workspace = Path::new(env!("CARGO_MANIFEST_DIR")).parent().unwrap();
    let dir = harness_target(workspace).join("self-test");
    fs::create_dir_all(&dir).unwrap();
    let toolchain = Toolchain { rustc: rustc(), memcraft: None, out_dir: dir.join("out") };
    let cases = [
        ("matching.rs", "pub const A: u32 = \"a\"; //~ ERROR@20 mismatched types\n\npub const B: u8 = 1u16;\n//~^ ERROR E0308\n", true),
        ("passing.rs", "pub const A: u32 = 1;\n", true),
        // The error is on line 1, not 2: it is missing there and unexpected on line 1.
        ("wrong_line.rs", "pub const A: u32 = \"a\";\n//~ ERROR mismatched types\n", false),
        ("wrong_column.rs", "pub const A: u32 = \"a\"; //~ ERROR@1 mismatched types\n", false),
        ("unexpected.rs", "pub const A: u32 = \"a\";\n", false),
        ("missing.rs", "pub const A: u32 = 1; //~ ERROR mismatched types\n", false),
        ("bad_annotation.rs", "pub const A: u32 = 1; //~ WARNING unused\n", false),
    ];
    for (name, source, should_pass) in cases {
        fs::write(dir.join(name), source).unwrap();
        let result = run_case(&dir, name, &toolchain);
        assert_eq!(result.is_ok(), should_pass, "{name}: {result:?}");
    }
    let report = run_case(&dir, "wrong_line.rs", &toolchain).unwrap_err();
    assert!(report.contains("- missing     2 ERROR mismatched types"), "{report}");
    assert!(report.contains("+ unexpected  1:20 ERROR [E0308] mismatched types"), "{report}");
}
