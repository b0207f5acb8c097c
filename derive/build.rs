//! Compiles the C++ engine under `engine/` into a static archive and links it, with the C++
//! standard library, into the proc-macro crate. No crates: only the system's C++ compiler and
//! archiver, found as README.md describes (`CXX`, `CXXFLAGS`, `AR`, each also read per target
//! and as `HOST_*`), plus `MEMCRAFT_CXX_STDLIB` (the C++ standard library to link: `stdc++`,
//! `c++`, or empty for none) and `MEMCRAFT_UNITY_TUS` (how many translation units to compile
//! instead of one per job; 0 compiles every source on its own).
//!
//! Cargo shows a failed build script's stdout above its stderr, so the `cargo:` lines are
//! printed only once the engine is built: on failure the error is all the user reads.
//!
//! This script and build/toolchain.rs are compiled, unoptimised, in every clean build, and
//! their cost is mostly the std code they instantiate. So they keep to plain loops over
//! slices, `String` pushes and one `concat` instead of `format!`, one insertion sort, one way
//! to start a tool, few element types in vectors, and no derives the build does not use.

// Also compiled by tests/toolchain.rs, which uses parts this script does not.
#[allow(dead_code)]
#[path = "build/toolchain.rs"]
mod toolchain;

#[path = "build/tables.rs"]
mod tables;

use std::env;
use std::ffi::OsStr;
use std::fs;
use std::io;
use std::path::{Path, PathBuf};
use std::process::{Child, Command, Output, Stdio};

use toolchain::{concat, replaced, Family, Opt};

/// THE BUILD-SPEED KNOBS. The engine is always optimised the same way, whatever cargo's
/// profile: the compile time of a debug build is part of the product, and so is the speed of
/// the expansion.
///
/// Every compiler gets `-O0` (`Opt::None`; MSVC `/Od`): the optimisers cost more of every clean
/// build than they save in macro time. For the same reason the engine does without the heavier
/// standard headers (`scripts/check-layers` refuses them), keeps the values in a request's arena
/// trivially destructible, and asks a compiler builtin rather than the standard trait whether a
/// destructor is trivial. The measurements are in docs/benchmarks.md.
const OPT: Opt = Opt::None;

// THE COMPILER. Without CXX, clang++ is tried before c++ and g++ (toolchain.rs): at -O0 it
// compiles the engine faster (docs/benchmarks.md), mostly because it parses faster, which is
// also why the engine has its own string view (base/string_view.h).

/// The sources are grouped into generated unity translation units, one per job cargo grants
/// and at most this many, compiled in parallel; each unit parses the shared headers again, so
/// more units than cores only cost (docs/benchmarks.md).
const MAX_UNITY_TUS: usize = 8;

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
fn directive(cargo: &mut String, parts: &[&str]) {
    cargo.push_str("cargo:");
    for part in parts {
        cargo.push_str(part);
    }
    cargo.push('\n');
}

fn run(cargo: &mut String) -> Result<(), String> {
    let Some(manifest_dir) = env_var("CARGO_MANIFEST_DIR") else {
        return Err("CARGO_MANIFEST_DIR unset".to_string());
    };
    let Some(out_dir) = env_var("OUT_DIR") else {
        return Err("OUT_DIR unset".to_string());
    };
    let out_dir = PathBuf::from(out_dir);
    let engine = Path::new(&manifest_dir).join("engine");
    let target = env_var("TARGET").unwrap_or_default();
    let target_env = env_var("CARGO_CFG_TARGET_ENV").unwrap_or_default();
    let target_features = env_var("CARGO_CFG_TARGET_FEATURE").unwrap_or_default();

    // Cargo watches every file under a folder it is given; the tables are named as well, as
    // what the Rust sources are written from.
    for path in ["build.rs", "build", "engine", TABLES[0].0, TABLES[1].0, TABLES[2].0, TABLES[3].0]
    {
        directive(cargo, &["rerun-if-changed=", path]);
    }
    for var in ["MEMCRAFT_CXX_STDLIB", "MEMCRAFT_UNITY_TUS"] {
        directive(cargo, &["rerun-if-env-changed=", var]);
    }
    write_tables(&engine, &out_dir)?;

    let cxx = tool_setting("CXX", &target, cargo);
    let cxxflags = tool_var("CXXFLAGS", &target, cargo);
    let ar = tool_setting("AR", &target, cargo);

    let compilers = find_compilers(cxx, &target_env)?;

    let mut sources = Vec::new();
    if let Err(e) = collect_sources(&engine, &mut sources) {
        return Err(concat(&["cannot list ", &engine.to_string_lossy(), ": ", &e.to_string()]));
    }
    if sources.is_empty() {
        return Err(concat(&["no C++ sources found under ", &engine.to_string_lossy()]));
    }
    sort(&mut sources, by_path);

    let mut jobs = 2;
    if let Some(n) = env_var("NUM_JOBS") {
        if let Ok(n) = n.parse::<usize>() {
            jobs = n.max(1);
        }
    }
    let unity_tus = match env_var("MEMCRAFT_UNITY_TUS") {
        Some(n) => match n.trim().parse::<usize>() {
            Ok(count) => count,
            Err(_) => return Err(concat(&["MEMCRAFT_UNITY_TUS=", &n, " is not a number"])),
        },
        None => jobs.min(MAX_UNITY_TUS),
    };
    let units = translation_units(&mut sources, unity_tus, &out_dir)?;

    let includes = [engine.as_path(), &engine.join("include")];
    let user_flags = words(cxxflags.as_deref().unwrap_or(""));
    // A compiler the user did not choose may fail where the next would not (a clang++ that
    // finds no C++ headers, flags in CXXFLAGS that only g++ takes): each is tried in turn.
    let mut failures = String::new();
    let mut failed: Vec<&str> = Vec::new();
    let mut built = None;
    for compiler in &compilers {
        let family = toolchain::family(&compiler.name, &target_env);
        let build = Build {
            compiler,
            family,
            opt: OPT,
            target_features: &target_features,
            includes: &includes,
            user_flags: &user_flags,
        };
        let mut warnings = String::new();
        match compile_all(&build, &units, &out_dir, jobs, &mut warnings) {
            Ok(objects) => {
                for failed in &failed {
                    let line = concat(&[
                        failed,
                        " could not compile the C++ engine; ",
                        &compiler.name,
                        " did",
                    ]);
                    directive(cargo, &["warning=", &line]);
                }
                cargo.push_str(&warnings);
                built = Some((compiler, family, objects));
                break;
            }
            Err(message) => {
                if compilers.len() > 1 {
                    failures.push_str(&concat(&["with ", &compiler.name, ": "]));
                }
                failures.push_str(&message);
                failures.push('\n');
                failed.push(&compiler.name);
            }
        }
    }
    let Some((compiler, family, objects)) = built else {
        return Err(failures.trim_end().to_string());
    };

    let (archiver, ar_variable) = match ar {
        Some((name, ar)) => (ar, Some(name)),
        None => (toolchain::default_archiver(family, &compiler.name).to_string(), None),
    };
    let library = out_dir.join(toolchain::library_file(family, "memcraft_engine"));
    archive(&archiver, ar_variable.as_deref(), &objects, &library)?;

    directive(cargo, &["rustc-link-search=native=", &out_dir.to_string_lossy()]);
    directive(cargo, &["rustc-link-lib=static=memcraft_engine"]);
    let stdlib = match env_var("MEMCRAFT_CXX_STDLIB") {
        Some(name) => name,
        None if family.flags().links_cxx_stdlib => default_cxx_stdlib().to_string(),
        None => String::new(),
    };
    if !stdlib.trim().is_empty() {
        directive(cargo, &["rustc-link-lib=", stdlib.trim()]);
    }
    Ok(())
}

fn env_var(name: &str) -> Option<String> {
    env::var(name).ok()
}

/// A tool variable under the first of its names that is set, each name read reported to cargo.
fn tool_var(var: &str, target: &str, cargo: &mut String) -> Option<String> {
    tool_setting(var, target, cargo).map(|(_, value)| value)
}

/// As `tool_var`, with the name the value was found under.
fn tool_setting(var: &str, target: &str, cargo: &mut String) -> Option<(String, String)> {
    toolchain::read_setting(var, target, |name| {
        directive(cargo, &["rerun-if-env-changed=", name]);
        env_var(name)
    })
}

fn words(text: &str) -> Vec<String> {
    let mut words = Vec::new();
    for word in text.split_whitespace() {
        words.push(word.to_string());
    }
    words
}

/// One engine source, and the unity unit it goes into.
struct Source {
    path: PathBuf,
    size: u64,
    unit: usize,
}

/// Every `.cpp` of the engine except unit tests and fuzzers.
fn collect_sources(dir: &Path, sources: &mut Vec<Source>) -> io::Result<()> {
    for entry in fs::read_dir(dir)? {
        let path = entry?.path();
        let name = path.file_name().and_then(OsStr::to_str).unwrap_or("");
        if path.is_dir() {
            if name != "fuzz" {
                collect_sources(&path, sources)?;
            }
        } else if name.ends_with(".cpp") && !name.ends_with("_test.cpp") {
            sources.push(Source { path, size: 0, unit: 0 });
        }
    }
    Ok(())
}

/// A stable insertion sort, `goes_after` telling when two neighbours swap: a few dozen
/// sources, and no sorting code instantiated for them.
fn sort(sources: &mut [Source], goes_after: fn(&Source, &Source) -> bool) {
    for sorted in 1..sources.len() {
        let mut at = sorted;
        while at > 0 && goes_after(&sources[at - 1], &sources[at]) {
            sources.swap(at - 1, at);
            at -= 1;
        }
    }
}

fn by_path(a: &Source, b: &Source) -> bool {
    a.path > b.path
}

fn by_size_descending(a: &Source, b: &Source) -> bool {
    a.size < b.size
}

/// The files to hand the compiler: the sources themselves, or `count` generated files that
/// each include a share of them, balanced by size so that the parallel compiles end together.
fn translation_units(
    sources: &mut [Source],
    count: usize,
    out_dir: &Path,
) -> Result<Vec<PathBuf>, String> {
    let mut units = Vec::with_capacity(count.min(sources.len()));
    if count == 0 || count >= sources.len() {
        for source in sources.iter() {
            units.push(source.path.clone());
        }
        return Ok(units);
    }
    for source in sources.iter_mut() {
        source.size = match fs::metadata(&source.path) {
            Ok(metadata) => metadata.len(),
            Err(_) => 0,
        };
    }
    // Largest first (the first by path among equals), each into the lightest unit (the first
    // among equals); then back in path order.
    sort(sources, by_size_descending);
    for placed in 0..sources.len() {
        let mut lightest = 0;
        let mut lightest_load = u64::MAX;
        for unit in 0..count {
            let load = load_of(&sources[..placed], unit);
            if load < lightest_load {
                lightest = unit;
                lightest_load = load;
            }
        }
        sources[placed].unit = lightest;
    }
    sort(sources, by_path);
    for index in 0..count {
        let mut text =
            String::from("// Generated by build.rs: one unity translation unit of the engine.\n");
        for source in sources.iter() {
            if source.unit == index {
                text.push_str("#include \"");
                text.push_str(&replaced(&source.path.to_string_lossy(), '\\', "/"));
                text.push_str("\"\n");
            }
        }
        let unit = out_dir.join(concat(&["engine_unity_", &index.to_string(), ".cpp"]));
        write_if_changed(&unit, &text)?;
        units.push(unit);
    }
    Ok(units)
}

fn load_of(sources: &[Source], unit: usize) -> u64 {
    let mut load = 0;
    for source in sources {
        if source.unit == unit {
            load += source.size;
        }
    }
    load
}

type TableWriter = fn(&str) -> Result<String, String>;

/// Each table, the file in `OUT_DIR` written from it, and what writes it.
const TABLES: [(&str, &str, TableWriter); 4] = [
    ("engine/base/derives.def", "derives.rs", tables::derive_entries),
    ("engine/tokens/wire.def", "wire_format.rs", tables::wire_format),
    ("engine/base/punct.h", "punct.rs", tables::punct_chars),
    ("engine/tokens/never_raw.def", "never_raw.rs", tables::never_raw),
];

/// The Rust forms of the engine's tables, which `src/` includes from `OUT_DIR`: the derive
/// entries, the wire format's bytes and the punctuation characters.
fn write_tables(engine: &Path, out_dir: &Path) -> Result<(), String> {
    for (table, output, write) in TABLES {
        let path = engine.join(&table["engine/".len()..]);
        let text = match fs::read_to_string(&path) {
            Ok(text) => text,
            Err(e) => {
                return Err(concat(&[
                    "cannot read ",
                    &path.to_string_lossy(),
                    ": ",
                    &e.to_string(),
                ]))
            }
        };
        write_if_changed(&out_dir.join(output), &write(&text)?)?;
    }
    Ok(())
}

fn write_if_changed(path: &Path, text: &str) -> Result<(), String> {
    if let Ok(old) = fs::read_to_string(path) {
        if old == text {
            return Ok(());
        }
    }
    match fs::write(path, text) {
        Ok(()) => Ok(()),
        Err(e) => Err(concat(&["cannot write ", &path.to_string_lossy(), ": ", &e.to_string()])),
    }
}

/// The compiler as a program and its leading arguments (`CXX="ccache g++"` works), and the
/// name that tells its family (the compiler's, not the launcher's).
struct Compiler {
    program: String,
    args: Vec<String>,
    name: String,
    /// The variable that named it (`CXX`, `HOST_CXX`, `CXX_<target>`...), if one did.
    variable: Option<String>,
}

fn no_compiler(target_env: &str) -> String {
    let mut tried = String::new();
    for compiler in toolchain::default_compilers(target_env) {
        if !tried.is_empty() {
            tried.push_str(", ");
        }
        tried.push_str(compiler);
    }
    let hint = if target_env == "msvc" {
        ", or run cargo from a Visual Studio developer prompt"
    } else {
        ""
    };
    concat(&[
        "memcraft-derive needs a C++17 compiler: none of ",
        &tried,
        " is on PATH; set CXX to one",
        hint,
    ])
}

/// The compiler the user named, or else every default one on PATH, in order, each file once
/// (`c++` is often `g++` under another name).
fn find_compilers(
    cxx: Option<(String, String)>,
    target_env: &str,
) -> Result<Vec<Compiler>, String> {
    if let Some((variable, cxx)) = cxx {
        let mut args = words(&cxx);
        let program = if args.is_empty() { String::new() } else { args.remove(0) };
        let mut name = &program;
        if toolchain::is_launcher(&program) {
            for arg in &args {
                if !toolchain::is_launcher(arg) {
                    name = arg;
                    break;
                }
            }
        }
        let name = name.clone();
        return Ok(vec![Compiler { program, args, name, variable: Some(variable) }]);
    }
    let mut compilers = Vec::new();
    let mut files: Vec<PathBuf> = Vec::new();
    for candidate in toolchain::default_compilers(target_env) {
        let Some(found) = find_on_path(candidate) else { continue };
        let file = fs::canonicalize(&found).unwrap_or(found);
        if files.contains(&file) {
            continue;
        }
        files.push(file);
        let program = candidate.to_string();
        compilers.push(Compiler {
            name: program.clone(),
            program,
            args: Vec::new(),
            variable: None,
        });
    }
    if compilers.is_empty() {
        return Err(no_compiler(target_env));
    }
    Ok(compilers)
}

fn find_on_path(program: &str) -> Option<PathBuf> {
    let path = env::var_os("PATH")?;
    for dir in env::split_paths(&path) {
        let candidate = dir.join(program);
        if candidate.is_file() {
            return Some(candidate);
        }
        let candidate = candidate.with_extension("exe");
        if candidate.is_file() {
            return Some(candidate);
        }
    }
    None
}

/// One compile's fixed inputs.
struct Build<'a> {
    compiler: &'a Compiler,
    opt: Opt,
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
    // The compiles of `units[finished..]`, in order.
    let mut running: Vec<Child> = Vec::new();
    let mut finished = 0;
    let mut failures = String::new();
    for unit in units {
        let stem = unit.file_stem().and_then(OsStr::to_str).unwrap_or("unit");
        let number = objects.len().to_string();
        let padding = if number.len() < 2 { "0" } else { "" };
        let object = out_dir.join(concat(&[padding, &number, "_", stem, ".", extension]));
        if running.len() >= jobs {
            let child = running.remove(0);
            collect(&units[finished], child.wait_with_output(), &mut failures, cargo);
            finished += 1;
        }
        let args = toolchain::compile_args(
            build.family,
            build.opt,
            build.target_features,
            build.includes,
            build.user_flags,
            unit,
            &object,
        );
        match start(&build.compiler.program, &build.compiler.args, &args) {
            Ok(child) => running.push(child),
            Err(e) => return Err(spawn_error(build.compiler, e)),
        }
        objects.push(object);
    }
    for child in running {
        collect(&units[finished], child.wait_with_output(), &mut failures, cargo);
        finished += 1;
    }
    if failures.is_empty() {
        Ok(objects)
    } else {
        let named_by = match &build.compiler.variable {
            Some(variable) => {
                concat(&[" with `", &build.compiler.program, "`, named by ", variable])
            }
            None => String::new(),
        };
        Err(concat(&["the C++ engine failed to compile", &named_by, "\n", &failures]))
    }
}

/// Runs `program` with its arguments (those the user gave with it, then the build's), nothing
/// on its input and its output captured: the one way this script starts a tool.
fn start(program: &str, leading: &[String], args: &[String]) -> io::Result<Child> {
    Command::new(program)
        .args(leading)
        .args(args)
        .stdin(Stdio::null())
        .stdout(Stdio::piped())
        .stderr(Stdio::piped())
        .spawn()
}

fn collect(unit: &Path, result: io::Result<Output>, failures: &mut String, cargo: &mut String) {
    match result {
        Ok(output) if output.status.success() => {
            // cl prints the name of each source it compiles: not a warning.
            let name = unit.file_name().and_then(OsStr::to_str).unwrap_or("");
            warnings(&output.stdout, name, cargo);
            warnings(&output.stderr, name, cargo);
        }
        Ok(output) => {
            let status = output.status.to_string();
            let heading = concat(&["compiling ", &unit.to_string_lossy(), " (", &status, "):\n"]);
            failures.push_str(&heading);
            failures.push_str(&String::from_utf8_lossy(&output.stdout));
            failures.push_str(&String::from_utf8_lossy(&output.stderr));
        }
        Err(e) => {
            let line = concat(&["compiling ", &unit.to_string_lossy(), ": ", &e.to_string(), "\n"]);
            failures.push_str(&line);
        }
    }
}

/// Each non-blank line a successful compile printed, except the source's name, as a warning.
fn warnings(stream: &[u8], source_name: &str, cargo: &mut String) {
    for line in String::from_utf8_lossy(stream).lines() {
        let trimmed = line.trim();
        if !trimmed.is_empty() && trimmed != source_name {
            directive(cargo, &["warning=", line]);
        }
    }
}

fn spawn_error(compiler: &Compiler, error: io::Error) -> String {
    let variable = compiler.variable.as_deref();
    let text = error.to_string();
    let message = toolchain::cannot_run("compiler", &compiler.program, variable, "CXX", &text);
    if error.kind() == io::ErrorKind::NotFound {
        concat(&["memcraft-derive needs a C++17 compiler: ", &message])
    } else {
        message
    }
}

fn archive(
    archiver: &str,
    variable: Option<&str>,
    objects: &[PathBuf],
    library: &Path,
) -> Result<(), String> {
    // A fresh archive: `ar` only adds and replaces members, and the set of objects may shrink.
    let _ = fs::remove_file(library);
    let mut leading = words(archiver);
    let program = if leading.is_empty() { archiver.to_string() } else { leading.remove(0) };
    let args = toolchain::archive_args(&program, library, objects);
    let output = match start(&program, &leading, &args) {
        Ok(child) => child.wait_with_output(),
        Err(e) => Err(e),
    };
    let output = match output {
        Ok(output) => output,
        Err(e) => {
            let error = e.to_string();
            return Err(toolchain::cannot_run("archiver", archiver, variable, "AR", &error));
        }
    };
    if !output.status.success() {
        return Err(concat(&[
            "`",
            archiver,
            "` failed to build ",
            &library.to_string_lossy(),
            ":\n",
            &String::from_utf8_lossy(&output.stdout),
            &String::from_utf8_lossy(&output.stderr),
        ]));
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
