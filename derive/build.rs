//! Compiles the C++ engine under `engine/` into a static archive and links it, with the C++
//! standard library, into the proc-macro crate. No crates: only the system's C++ compiler and
//! archiver.
//!
//! Environment: `CXX` (compiler, default `c++`, then `g++`, `clang++`), `CXXFLAGS` (appended
//! after ours), `AR` (default `ar`), `MEMCRAFT_CXX_STDLIB` (the C++ standard library to link:
//! `stdc++`, `c++`, or empty for none) and `MEMCRAFT_UNITY_TUS` (how many translation units to
//! compile instead of one per job; 0 compiles every source on its own).

use std::env;
use std::ffi::OsString;
use std::fmt::Write as _;
use std::fs;
use std::io;
use std::path::{Path, PathBuf};
use std::process::{Child, Command, Output, Stdio};

/// The engine is always optimised the same way, whatever cargo's profile: the compile time
/// of a debug build is part of the product, and so is the speed of the expansion. Measured with
/// g++ 12 on two cores: -O1 costs about a second more than -O0 in a clean build and halves the
/// time the engine spends expanding; -O2 takes half as long again to compile and expands no
/// faster.
const OPT_LEVEL: &str = "-O1";

/// The sources are grouped into generated unity translation units, one per job cargo grants
/// and at most this many, compiled in parallel. Measured on clean builds of this crate: one
/// unit is fastest on one core, two on two, four on four; past that each unit's share of
/// header parsing and template instantiation outweighs the parallelism.
const MAX_UNITY_TUS: usize = 4;

const NO_COMPILER: &str = "memcraft-derive needs a C++17 compiler: set CXX or install g++/clang++";

fn main() {
    if let Err(message) = run() {
        eprintln!("error: {message}");
        std::process::exit(1);
    }
}

fn run() -> Result<(), String> {
    let manifest_dir = PathBuf::from(env_var("CARGO_MANIFEST_DIR").ok_or("CARGO_MANIFEST_DIR unset")?);
    let out_dir = PathBuf::from(env_var("OUT_DIR").ok_or("OUT_DIR unset")?);
    let engine = manifest_dir.join("engine");

    println!("cargo:rerun-if-changed=build.rs");
    for var in ["CXX", "CXXFLAGS", "AR", "MEMCRAFT_CXX_STDLIB", "MEMCRAFT_UNITY_TUS"] {
        println!("cargo:rerun-if-env-changed={var}");
    }

    let mut sources = Vec::new();
    let mut headers = Vec::new();
    collect_engine_files(&engine, &mut sources, &mut headers)
        .map_err(|e| format!("cannot list {}: {e}", engine.display()))?;
    sources.sort();
    headers.sort();
    for path in sources.iter().chain(&headers) {
        println!("cargo:rerun-if-changed={}", path.display());
    }
    if sources.is_empty() {
        return Err(format!("no C++ sources found under {}", engine.display()));
    }

    let jobs = env_var("NUM_JOBS").and_then(|n| n.parse::<usize>().ok()).unwrap_or(2).max(1);
    let unity_tus = match env_var("MEMCRAFT_UNITY_TUS") {
        Some(n) => n.trim().parse().map_err(|_| format!("MEMCRAFT_UNITY_TUS={n} is not a number"))?,
        None => jobs.min(MAX_UNITY_TUS),
    };
    let units = translation_units(&sources, unity_tus, &out_dir)?;

    let compiler = find_compiler()?;
    let mut flags: Vec<OsString> = ["-std=c++17", OPT_LEVEL, "-g0", "-fPIC"].map(OsString::from).to_vec();
    flags.push("-I".into());
    flags.push(engine.clone().into());
    flags.push("-I".into());
    flags.push(engine.join("include").into());
    if let Some(extra) = env_var("CXXFLAGS") {
        flags.extend(extra.split_whitespace().map(OsString::from));
    }

    let objects = compile_all(&compiler, &flags, &units, &out_dir, jobs)?;
    archive(&objects, &out_dir.join("libmemcraft_engine.a"))?;

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=memcraft_engine");
    let stdlib = match env_var("MEMCRAFT_CXX_STDLIB") {
        Some(name) => name,
        None => default_cxx_stdlib().to_string(),
    };
    if !stdlib.trim().is_empty() {
        println!("cargo:rustc-link-lib={}", stdlib.trim());
    }
    Ok(())
}

fn env_var(name: &str) -> Option<String> {
    env::var(name).ok()
}

/// Every `.cpp` of the engine except unit tests and fuzzers, and every header.
fn collect_engine_files(dir: &Path, sources: &mut Vec<PathBuf>, headers: &mut Vec<PathBuf>) -> io::Result<()> {
    for entry in fs::read_dir(dir)? {
        let path = entry?.path();
        let name = path.file_name().and_then(|n| n.to_str()).unwrap_or("");
        if path.is_dir() {
            if name != "fuzz" {
                collect_engine_files(&path, sources, headers)?;
            }
        } else if name.ends_with(".cpp") {
            if !name.ends_with("_test.cpp") {
                sources.push(path);
            }
        } else if name.ends_with(".h") || name.ends_with(".hpp") || name.ends_with(".def") || name.ends_with(".inc") {
            headers.push(path);
        }
    }
    Ok(())
}

/// The files to hand the compiler: the sources themselves, or `count` generated files that
/// each include a share of them, balanced by size so that the parallel compiles end together.
fn translation_units(sources: &[PathBuf], count: usize, out_dir: &Path) -> Result<Vec<PathBuf>, String> {
    if count == 0 || count >= sources.len() {
        return Ok(sources.to_vec());
    }
    let mut by_size: Vec<(u64, &PathBuf)> =
        sources.iter().map(|p| (fs::metadata(p).map(|m| m.len()).unwrap_or(0), p)).collect();
    by_size.sort_by(|a, b| b.0.cmp(&a.0).then_with(|| a.1.cmp(b.1)));
    let mut bins: Vec<(u64, Vec<&PathBuf>)> = vec![(0, Vec::new()); count];
    for (size, path) in by_size {
        if let Some(lightest) = bins.iter_mut().min_by_key(|bin| bin.0) {
            lightest.0 += size;
            lightest.1.push(path);
        }
    }
    let mut units = Vec::with_capacity(count);
    for (index, (_, mut members)) in bins.into_iter().enumerate() {
        members.sort();
        let mut text = String::from("// Generated by build.rs: one unity translation unit of the engine.\n");
        for member in members {
            let _ = writeln!(text, "#include \"{}\"", member.display().to_string().replace('\\', "/"));
        }
        let unit = out_dir.join(format!("engine_unity_{index}.cpp"));
        write_if_changed(&unit, &text)?;
        units.push(unit);
    }
    Ok(units)
}

fn write_if_changed(path: &Path, text: &str) -> Result<(), String> {
    if fs::read_to_string(path).map(|old| old == text).unwrap_or(false) {
        return Ok(());
    }
    fs::write(path, text).map_err(|e| format!("cannot write {}: {e}", path.display()))
}

/// The compiler as a program and its leading arguments (`CXX="ccache g++"` works).
struct Compiler {
    program: String,
    args: Vec<String>,
}

fn find_compiler() -> Result<Compiler, String> {
    if let Some(cxx) = env_var("CXX").filter(|c| !c.trim().is_empty()) {
        let mut words = cxx.split_whitespace().map(String::from);
        let program = words.next().unwrap_or_default();
        return Ok(Compiler { program, args: words.collect() });
    }
    for candidate in ["c++", "g++", "clang++"] {
        if on_path(candidate) {
            return Ok(Compiler { program: candidate.to_string(), args: Vec::new() });
        }
    }
    Err(NO_COMPILER.to_string())
}

fn on_path(program: &str) -> bool {
    let Some(path) = env::var_os("PATH") else { return false };
    env::split_paths(&path).any(|dir| {
        let candidate = dir.join(program);
        candidate.is_file() || candidate.with_extension("exe").is_file()
    })
}

/// Starts the compiles before waiting for any: all of them when there are few (the unity
/// units), otherwise as many at a time as cargo grants jobs.
fn compile_all(
    compiler: &Compiler,
    flags: &[OsString],
    units: &[PathBuf],
    out_dir: &Path,
    jobs: usize,
) -> Result<Vec<PathBuf>, String> {
    let jobs = jobs.max(units.len().min(MAX_UNITY_TUS));
    let mut objects = Vec::with_capacity(units.len());
    let mut running: Vec<(PathBuf, Child)> = Vec::new();
    let mut failures = String::new();
    for (index, unit) in units.iter().enumerate() {
        let stem = unit.file_stem().and_then(|s| s.to_str()).unwrap_or("unit");
        let object = out_dir.join(format!("{index:02}_{stem}.o"));
        if running.len() >= jobs {
            let (unit, child) = running.remove(0);
            collect(&unit, child.wait_with_output(), &mut failures);
        }
        let child = Command::new(&compiler.program)
            .args(&compiler.args)
            .args(flags)
            .arg("-c")
            .arg(unit)
            .arg("-o")
            .arg(&object)
            .stdin(Stdio::null())
            .stdout(Stdio::piped())
            .stderr(Stdio::piped())
            .spawn()
            .map_err(|e| spawn_error(&compiler.program, e))?;
        running.push((unit.clone(), child));
        objects.push(object);
    }
    for (unit, child) in running {
        collect(&unit, child.wait_with_output(), &mut failures);
    }
    if failures.is_empty() {
        Ok(objects)
    } else {
        Err(format!("the C++ engine failed to compile\n{failures}"))
    }
}

fn collect(unit: &Path, result: io::Result<Output>, failures: &mut String) {
    match result {
        Ok(output) if output.status.success() => {
            let stderr = String::from_utf8_lossy(&output.stderr);
            for line in stderr.lines() {
                println!("cargo:warning={line}");
            }
        }
        Ok(output) => {
            let _ = writeln!(failures, "compiling {} ({}):", unit.display(), output.status);
            failures.push_str(&String::from_utf8_lossy(&output.stdout));
            failures.push_str(&String::from_utf8_lossy(&output.stderr));
        }
        Err(e) => {
            let _ = writeln!(failures, "compiling {}: {e}", unit.display());
        }
    }
}

fn spawn_error(program: &str, error: io::Error) -> String {
    if error.kind() == io::ErrorKind::NotFound {
        format!("{NO_COMPILER} (cannot run `{program}`)")
    } else {
        format!("cannot run `{program}`: {error}")
    }
}

fn archive(objects: &[PathBuf], library: &Path) -> Result<(), String> {
    let ar = env_var("AR").filter(|a| !a.trim().is_empty()).unwrap_or_else(|| "ar".to_string());
    // A fresh archive: `ar` only adds and replaces members, and the set of objects may shrink.
    let _ = fs::remove_file(library);
    let output = Command::new(&ar)
        .arg("crs")
        .arg(library)
        .args(objects)
        .stdin(Stdio::null())
        .output()
        .map_err(|e| format!("cannot run the archiver `{ar}` (set AR): {e}"))?;
    if !output.status.success() {
        return Err(format!(
            "`{ar}` failed to build {}:\n{}{}",
            library.display(),
            String::from_utf8_lossy(&output.stdout),
            String::from_utf8_lossy(&output.stderr)
        ));
    }
    Ok(())
}

/// libc++ where it is the system's library, libstdc++ elsewhere.
fn default_cxx_stdlib() -> &'static str {
    let os = env_var("CARGO_CFG_TARGET_OS").unwrap_or_default();
    match os.as_str() {
        "macos" | "ios" | "tvos" | "watchos" | "freebsd" | "openbsd" => "c++",
        _ => "stdc++",
    }
}
