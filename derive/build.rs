//! Compiles the C++ engine under `engine/` into a static archive and links it, with the C++
//! standard library, into the proc-macro crate. No crates: only the system's C++ compiler and
//! archiver, found as README.md describes (`CXX`, `CXXFLAGS`, `AR`, each also read per target
//! and as `HOST_*`), plus `MEMCRAFT_CXX_STDLIB` (the C++ standard library to link: `stdc++`,
//! `c++`, or empty for none) and `MEMCRAFT_UNITY_TUS` (how many translation units to compile
//! instead of one per job; 0 compiles every source on its own).
//!
//! Cargo shows a failed build script's stdout above its stderr, so the `cargo:` lines are
//! printed only once the engine is built: on failure the error is all the user reads.

// Also compiled by tests/toolchain.rs, which uses parts this script does not.
#[allow(dead_code)]
#[path = "build/toolchain.rs"]
mod toolchain;

use std::env;
use std::fmt::Write as _;
use std::fs;
use std::io;
use std::path::{Path, PathBuf};
use std::process::{Child, Command, Output, Stdio};

use toolchain::{Family, Opt};

/// THE BUILD-SPEED KNOBS. The engine is always optimised the same way, whatever cargo's
/// profile: the compile time of a debug build is part of the product, and so is the speed of
/// the expansion.
///
/// Measured with g++ on this engine (clean debug builds of this crate pinned to two cores,
/// `BENCH_CPUS=0-1 build-bench`, medians of 3, seconds; the no-op proc macro takes 0.26 and
/// the syn-based derive 3.1 to 4.3 in the same runs; the optimisation was set through
/// `CXXFLAGS`, which come last, and the units through `MEMCRAFT_UNITY_TUS`):
///
/// | units | -O0  | -O1  | -O2  |
/// |-------|------|------|------|
/// | 1     | 3.63 | 5.63 | 8.87 |
/// | 2     | 2.71 | 3.83 | 5.17 |
/// | 4     | 3.37 | 4.92 | 7.18 |
///
/// Macro time of 3000 `#[derive(Pod)]` structs (`expand-bench`, medians of 5): 2.06 s at -O0,
/// 1.03 s at -O1 (a syn-based derive: 0.95 to 0.98 s). -O0 saves about 1.1 s of every clean
/// build on two cores and costs about 0.35 ms per derive on every compile of the user's
/// crate, so this engine stays at -O1; -O2 compiles far slower, and expanded no faster when
/// last measured. MSVC gets `/O1`, its nearest level (it optimises for size; not measured
/// here). A leaner engine should be measured again: `Opt::None` is the one change.
const OPT: Opt = Opt::Some;

/// The sources are grouped into generated unity translation units, one per job cargo grants
/// and at most this many, compiled in parallel. Two units are fastest on two cores (table
/// above); past the number of cores each unit's share of header parsing and template
/// instantiation outweighs the parallelism.
const MAX_UNITY_TUS: usize = 4;

fn main() {
    let mut cargo = String::new();
    match run(&mut cargo) {
        Ok(()) => print!("{cargo}"),
        Err(message) => {
            eprintln!("error: {message}");
            std::process::exit(1);
        }
    }
}

/// What the build script asks of cargo, written once the build has succeeded.
fn directive(cargo: &mut String, text: &str) {
    cargo.push_str("cargo:");
    cargo.push_str(text);
    cargo.push('\n');
}

fn run(cargo: &mut String) -> Result<(), String> {
    let manifest_dir =
        PathBuf::from(env_var("CARGO_MANIFEST_DIR").ok_or("CARGO_MANIFEST_DIR unset")?);
    let out_dir = PathBuf::from(env_var("OUT_DIR").ok_or("OUT_DIR unset")?);
    let engine = manifest_dir.join("engine");
    let target = env_var("TARGET").unwrap_or_default();
    let target_env = env_var("CARGO_CFG_TARGET_ENV").unwrap_or_default();
    let target_features = env_var("CARGO_CFG_TARGET_FEATURE").unwrap_or_default();

    // Cargo watches every file under a folder it is given.
    for path in ["build.rs", "build", "engine"] {
        directive(cargo, &format!("rerun-if-changed={path}"));
    }
    for var in ["MEMCRAFT_CXX_STDLIB", "MEMCRAFT_UNITY_TUS"] {
        directive(cargo, &format!("rerun-if-env-changed={var}"));
    }
    let mut tool_var = |var: &str| {
        toolchain::read_variable(var, &target, |name| {
            directive(cargo, &format!("rerun-if-env-changed={name}"));
            env_var(name)
        })
    };
    let cxx = tool_var("CXX");
    let cxxflags = tool_var("CXXFLAGS");
    let ar = tool_var("AR");

    let compiler = find_compiler(cxx, &target_env)?;
    let family = toolchain::family(&compiler.name, &target_env);

    let mut sources = Vec::new();
    collect_sources(&engine, &mut sources)
        .map_err(|e| format!("cannot list {}: {e}", engine.display()))?;
    sources.sort();
    if sources.is_empty() {
        return Err(format!("no C++ sources found under {}", engine.display()));
    }

    let jobs = env_var("NUM_JOBS").and_then(|n| n.parse::<usize>().ok()).unwrap_or(2).max(1);
    let unity_tus = match env_var("MEMCRAFT_UNITY_TUS") {
        Some(n) => {
            n.trim().parse().map_err(|_| format!("MEMCRAFT_UNITY_TUS={n} is not a number"))?
        }
        None => jobs.min(MAX_UNITY_TUS),
    };
    let units = translation_units(&sources, unity_tus, &out_dir)?;

    let includes = [engine.as_path(), &engine.join("include")];
    let user_flags: Vec<String> =
        cxxflags.unwrap_or_default().split_whitespace().map(String::from).collect();
    let build = Build {
        compiler: &compiler,
        family,
        target_features: &target_features,
        includes: &includes,
        user_flags: &user_flags,
    };
    let objects = compile_all(&build, &units, &out_dir, jobs, cargo)?;

    let archiver =
        ar.unwrap_or_else(|| toolchain::default_archiver(family, &compiler.name).to_string());
    let library = out_dir.join(toolchain::library_file(family, "memcraft_engine"));
    archive(&archiver, &objects, &library)?;

    directive(cargo, &format!("rustc-link-search=native={}", out_dir.display()));
    directive(cargo, "rustc-link-lib=static=memcraft_engine");
    let stdlib = match env_var("MEMCRAFT_CXX_STDLIB") {
        Some(name) => name,
        None if family.flags().links_cxx_stdlib => default_cxx_stdlib().to_string(),
        None => String::new(),
    };
    if !stdlib.trim().is_empty() {
        directive(cargo, &format!("rustc-link-lib={}", stdlib.trim()));
    }
    Ok(())
}

fn env_var(name: &str) -> Option<String> {
    env::var(name).ok()
}

/// Every `.cpp` of the engine except unit tests and fuzzers.
fn collect_sources(dir: &Path, sources: &mut Vec<PathBuf>) -> io::Result<()> {
    for entry in fs::read_dir(dir)? {
        let path = entry?.path();
        let name = path.file_name().and_then(|n| n.to_str()).unwrap_or("");
        if path.is_dir() {
            if name != "fuzz" {
                collect_sources(&path, sources)?;
            }
        } else if name.ends_with(".cpp") && !name.ends_with("_test.cpp") {
            sources.push(path);
        }
    }
    Ok(())
}

/// The files to hand the compiler: the sources themselves, or `count` generated files that
/// each include a share of them, balanced by size so that the parallel compiles end together.
fn translation_units(
    sources: &[PathBuf],
    count: usize,
    out_dir: &Path,
) -> Result<Vec<PathBuf>, String> {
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
        let mut text =
            String::from("// Generated by build.rs: one unity translation unit of the engine.\n");
        for member in members {
            let _ =
                writeln!(text, "#include \"{}\"", member.display().to_string().replace('\\', "/"));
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

/// The compiler as a program and its leading arguments (`CXX="ccache g++"` works), and the
/// name that tells its family (the compiler's, not the launcher's).
struct Compiler {
    program: String,
    args: Vec<String>,
    name: String,
}

fn no_compiler(target_env: &str) -> String {
    let tried = toolchain::default_compilers(target_env).join(", ");
    let hint = if target_env == "msvc" {
        ", or run cargo from a Visual Studio developer prompt"
    } else {
        ""
    };
    format!(
        "memcraft-derive needs a C++17 compiler: none of {tried} is on PATH; set CXX to one{hint}"
    )
}

fn find_compiler(cxx: Option<String>, target_env: &str) -> Result<Compiler, String> {
    if let Some(cxx) = cxx {
        let mut words = cxx.split_whitespace().map(String::from);
        let program = words.next().unwrap_or_default();
        let args: Vec<String> = words.collect();
        let name = std::iter::once(&program)
            .chain(&args)
            .find(|w| !toolchain::is_launcher(w))
            .unwrap_or(&program)
            .clone();
        return Ok(Compiler { program, args, name });
    }
    for candidate in toolchain::default_compilers(target_env) {
        if on_path(candidate) {
            let program = candidate.to_string();
            return Ok(Compiler { name: program.clone(), program, args: Vec::new() });
        }
    }
    Err(no_compiler(target_env))
}

fn on_path(program: &str) -> bool {
    let Some(path) = env::var_os("PATH") else { return false };
    env::split_paths(&path).any(|dir| {
        let candidate = dir.join(program);
        candidate.is_file() || candidate.with_extension("exe").is_file()
    })
}

/// One compile's fixed inputs.
struct Build<'a> {
    compiler: &'a Compiler,
    family: Family,
    target_features: &'a str,
    includes: &'a [&'a Path],
    user_flags: &'a [String],
}

/// Starts the compiles before waiting for any: all of them when there are few (the unity
/// units), otherwise as many at a time as cargo grants jobs.
fn compile_all(
    build: &Build,
    units: &[PathBuf],
    out_dir: &Path,
    jobs: usize,
    cargo: &mut String,
) -> Result<Vec<PathBuf>, String> {
    let jobs = jobs.max(units.len().min(MAX_UNITY_TUS));
    let extension = build.family.flags().object_extension;
    let mut objects = Vec::with_capacity(units.len());
    let mut running: Vec<(PathBuf, Child)> = Vec::new();
    let mut failures = String::new();
    for (index, unit) in units.iter().enumerate() {
        let stem = unit.file_stem().and_then(|s| s.to_str()).unwrap_or("unit");
        let object = out_dir.join(format!("{index:02}_{stem}.{extension}"));
        if running.len() >= jobs {
            let (unit, child) = running.remove(0);
            collect(&unit, child.wait_with_output(), &mut failures, cargo);
        }
        let args = toolchain::compile_args(
            build.family,
            OPT,
            build.target_features,
            build.includes,
            build.user_flags,
            unit,
            &object,
        );
        let child = Command::new(&build.compiler.program)
            .args(&build.compiler.args)
            .args(&args)
            .stdin(Stdio::null())
            .stdout(Stdio::piped())
            .stderr(Stdio::piped())
            .spawn()
            .map_err(|e| spawn_error(&build.compiler.program, e))?;
        running.push((unit.clone(), child));
        objects.push(object);
    }
    for (unit, child) in running {
        collect(&unit, child.wait_with_output(), &mut failures, cargo);
    }
    if failures.is_empty() {
        Ok(objects)
    } else {
        Err(format!("the C++ engine failed to compile\n{failures}"))
    }
}

fn collect(unit: &Path, result: io::Result<Output>, failures: &mut String, cargo: &mut String) {
    match result {
        Ok(output) if output.status.success() => {
            // cl prints the name of each source it compiles: not a warning.
            let stdout = String::from_utf8_lossy(&output.stdout);
            let stderr = String::from_utf8_lossy(&output.stderr);
            let name = unit.file_name().and_then(|n| n.to_str()).unwrap_or("");
            for line in stdout
                .lines()
                .chain(stderr.lines())
                .filter(|l| !l.trim().is_empty() && l.trim() != name)
            {
                directive(cargo, &format!("warning={line}"));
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
        format!("memcraft-derive needs a C++17 compiler: cannot run `{program}` (set CXX to one that exists)")
    } else {
        format!("cannot run `{program}`: {error}")
    }
}

fn archive(archiver: &str, objects: &[PathBuf], library: &Path) -> Result<(), String> {
    // A fresh archive: `ar` only adds and replaces members, and the set of objects may shrink.
    let _ = fs::remove_file(library);
    let objects: Vec<&Path> = objects.iter().map(PathBuf::as_path).collect();
    let mut words = archiver.split_whitespace();
    let program = words.next().unwrap_or(archiver);
    let output = Command::new(program)
        .args(words)
        .args(toolchain::archive_args(program, library, &objects))
        .stdin(Stdio::null())
        .output()
        .map_err(|e| format!("cannot run the archiver `{archiver}` (set AR): {e}"))?;
    if !output.status.success() {
        return Err(format!(
            "`{archiver}` failed to build {}:\n{}{}",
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
