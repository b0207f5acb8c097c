//! The C++ toolchain the build script drives: which environment variables name it, which
//! family of command line it speaks, and the arguments it gets. Pure functions of their
//! inputs, so that `tests/toolchain.rs` can run the same selection for any compiler name.

use std::path::Path;

/// How the engine is optimised, whatever cargo's profile. One knob for both families: see
/// build.rs for the choice and docs/benchmarks.md for the measurements behind it.
///
/// `Debug` and `PartialEq` are for the tests alone: every derive adds to the compile time of
/// the build script, which is part of every clean build.
#[derive(Clone, Copy)]
#[cfg_attr(test, derive(Debug, PartialEq, Eq))]
pub enum Opt {
    None,
    Some,
}

/// The two command-line dialects of C++ compilers.
#[derive(Clone, Copy)]
#[cfg_attr(test, derive(Debug, PartialEq, Eq))]
pub enum Family {
    /// g++, clang++ and everything that takes their flags.
    Gnu,
    /// cl.exe and clang-cl.
    Msvc,
}

/// The flags of each family, in one table.
pub struct Flags {
    /// Before every other argument.
    pub base: &'static [&'static str],
    pub opt_none: &'static str,
    pub opt_some: &'static str,
    /// Followed by the folder, as a separate argument (GNU) or glued to it (MSVC).
    pub include: &'static str,
    pub include_glued: bool,
    /// Compile only; then the source.
    pub compile_only: &'static str,
    /// Followed by the object path, separately (GNU) or glued (MSVC).
    pub output: &'static str,
    pub output_glued: bool,
    pub object_extension: &'static str,
    /// The C++ standard library to link by default (`None`: the compiler's runtime is linked
    /// by the platform's defaults).
    pub links_cxx_stdlib: bool,
}

pub const GNU: Flags = Flags {
    base: &["-std=c++17", "-g0", "-fPIC"],
    opt_none: "-O0",
    opt_some: "-Og",
    include: "-I",
    include_glued: false,
    compile_only: "-c",
    output: "-o",
    output_glued: false,
    object_extension: "o",
    links_cxx_stdlib: true,
};

/// `/MD`: the C runtime Rust's MSVC targets link (the DLL one) unless `crt-static` is on, in
/// which case [`msvc_runtime`] gives `/MT`. Mixing them fails at link time.
pub const MSVC: Flags = Flags {
    base: &["/nologo", "/std:c++17", "/EHsc"],
    opt_none: "/Od",
    opt_some: "/O1",
    include: "/I",
    include_glued: true,
    compile_only: "/c",
    output: "/Fo",
    output_glued: true,
    object_extension: "obj",
    links_cxx_stdlib: false,
};

impl Family {
    pub fn flags(self) -> &'static Flags {
        match self {
            Family::Gnu => &GNU,
            Family::Msvc => &MSVC,
        }
    }
}

/// The program's file name without folder, `.exe` or version suffix, lower-cased:
/// `C:\LLVM\bin\clang-cl.exe` → `clang-cl`, `/usr/bin/g++-12` → `g++`.
pub fn tool_stem(program: &str) -> String {
    let mut name = after_last(program, b"/\\").to_ascii_lowercase();
    if name.ends_with(".exe") {
        name.truncate(name.len() - 4);
    }
    let bytes = name.as_bytes();
    let mut end = bytes.len();
    while end > 0 && (bytes[end - 1].is_ascii_digit() || bytes[end - 1] == b'.') {
        end -= 1;
    }
    if end > 0 && bytes[end - 1] == b'-' {
        name.truncate(end - 1);
    }
    name
}

/// What follows the last of the ASCII `separators` in `text`, or all of it.
fn after_last<'a>(text: &'a str, separators: &[u8]) -> &'a str {
    let bytes = text.as_bytes();
    let mut start = bytes.len();
    while start > 0 && !separators.contains(&bytes[start - 1]) {
        start -= 1;
    }
    &text[start..]
}

/// The family a compiler speaks: by its name when the name says it, else by the target's
/// environment (`CARGO_CFG_TARGET_ENV`).
pub fn family(program: &str, target_env: &str) -> Family {
    let stem = tool_stem(program);
    // A cross compiler's name ends with the driver's: `x86_64-w64-mingw32-g++`.
    let driver = if stem.ends_with("clang-cl") { "clang-cl" } else { after_last(&stem, b"-") };
    match driver {
        "cl" | "clang-cl" => Family::Msvc,
        "c++" | "g++" | "clang++" | "gcc" | "clang" | "cc" | "icpx" => Family::Gnu,
        _ if target_env == "msvc" => Family::Msvc,
        _ => Family::Gnu,
    }
}

/// Launchers that run the compiler named after them (`CXX="ccache g++"`).
pub fn is_launcher(program: &str) -> bool {
    matches!(tool_stem(program).as_str(), "ccache" | "sccache" | "distcc")
}

/// Compilers tried in order when no variable names one: the first on PATH that compiles the
/// engine builds it. Clang first, since it compiles this engine unoptimised in about two thirds
/// of g++'s time (see build.rs).
pub fn default_compilers(target_env: &str) -> &'static [&'static str] {
    if target_env == "msvc" {
        &["cl.exe", "clang-cl"]
    } else {
        &["clang++", "c++", "g++"]
    }
}

/// `/MT` when the target links the C runtime statically, else `/MD` (MSVC only).
pub fn msvc_runtime(target_features: &str) -> &'static str {
    for feature in target_features.split(',') {
        if feature == "crt-static" {
            return "/MT";
        }
    }
    "/MD"
}

/// Every argument of one compile, in order: base flags, optimisation, the family's extra
/// flags, include folders, the user's flags, then compile-only, source and object.
pub fn compile_args(
    family: Family,
    opt: Opt,
    target_features: &str,
    includes: &[&Path],
    user_flags: &[String],
    source: &Path,
    object: &Path,
) -> Vec<String> {
    let flags = family.flags();
    let mut args = Vec::with_capacity(flags.base.len() + 2 * includes.len() + user_flags.len() + 6);
    for flag in flags.base {
        args.push(flag.to_string());
    }
    let opt = match opt {
        Opt::None => flags.opt_none,
        Opt::Some => flags.opt_some,
    };
    args.push(opt.to_string());
    if let Family::Msvc = family {
        args.push(msvc_runtime(target_features).to_string());
    }
    for dir in includes {
        push_with(&mut args, flags.include, flags.include_glued, dir);
    }
    for flag in user_flags {
        args.push(flag.clone());
    }
    args.push(flags.compile_only.to_string());
    args.push(source.to_string_lossy().into_owned());
    push_with(&mut args, flags.output, flags.output_glued, object);
    args
}

fn push_with(args: &mut Vec<String>, flag: &str, glued: bool, path: &Path) {
    let path = path.to_string_lossy();
    if glued {
        args.push(concat(&[flag, &path]));
    } else {
        args.push(flag.to_string());
        args.push(path.into_owned());
    }
}

/// The archiver to use when `AR` names none: the MSVC librarian that goes with the compiler.
pub fn default_archiver(family: Family, compiler: &str) -> &'static str {
    match family {
        Family::Gnu => "ar",
        Family::Msvc if tool_stem(compiler) == "clang-cl" => "llvm-lib",
        Family::Msvc => "lib.exe",
    }
}

/// The archiver's arguments and the library's file name. `lib.exe` and `llvm-lib` take
/// `/OUT:`; every other archiver takes `ar`'s `crs`.
pub fn archive_args<P: AsRef<Path>>(archiver: &str, library: &Path, objects: &[P]) -> Vec<String> {
    let library = library.to_string_lossy();
    let mut args = Vec::with_capacity(objects.len() + 2);
    match tool_stem(archiver).as_str() {
        "lib" | "llvm-lib" => {
            args.push("/nologo".to_string());
            args.push(concat(&["/OUT:", &library]));
        }
        _ => {
            args.push("crs".to_string());
            args.push(library.into_owned());
        }
    }
    for object in objects {
        args.push(object.as_ref().to_string_lossy().into_owned());
    }
    args
}

/// The static library's file name for a family: `libNAME.a`, or `NAME.lib` for MSVC, which
/// is where rustc's `static=NAME` looks.
pub fn library_file(family: Family, name: &str) -> String {
    match family {
        Family::Gnu => concat(&["lib", name, ".a"]),
        Family::Msvc => concat(&[name, ".lib"]),
    }
}

/// The names a tool variable is read under, first match wins: `<VAR>_<target>`,
/// `<VAR>_<target with underscores>`, `HOST_<VAR>` (a proc macro runs on the host), `<VAR>`.
pub fn variable_names(var: &str, target: &str) -> Vec<String> {
    let underscored = replaced(target, '-', "_");
    vec![
        concat(&[var, "_", target]),
        concat(&[var, "_", &underscored]),
        concat(&["HOST_", var]),
        var.to_string(),
    ]
}

/// The first of `variable_names` that `lookup` finds set and not blank.
pub fn read_variable(
    var: &str,
    target: &str,
    lookup: impl FnMut(&str) -> Option<String>,
) -> Option<String> {
    read_setting(var, target, lookup).map(|(_, value)| value)
}

/// The first of `variable_names` that `lookup` finds set and not blank, as the name it was
/// found under and its value: messages about the tool name that variable.
pub fn read_setting(
    var: &str,
    target: &str,
    mut lookup: impl FnMut(&str) -> Option<String>,
) -> Option<(String, String)> {
    for name in variable_names(var, target) {
        if let Some(value) = lookup(&name) {
            if !value.trim().is_empty() {
                return Some((name, value));
            }
        }
    }
    None
}

/// Why a tool could not be started: `what` (`compiler`, `archiver`) and its program, with the
/// variable that named it (`variable`, one of `variable_names(var, ..)`), or else `var`, the
/// one to set to choose another.
pub fn cannot_run(
    what: &str,
    program: &str,
    variable: Option<&str>,
    var: &str,
    error: &str,
) -> String {
    let advice = match variable {
        Some(name) => concat(&[" named by ", name, " (set ", name, " to one that runs)"]),
        None => concat(&[" (set ", var, " to one that runs)"]),
    };
    concat(&["cannot run the ", what, " `", program, "`", &advice, ": ", error])
}

/// The parts joined into one string.
pub fn concat(parts: &[&str]) -> String {
    let mut text = String::new();
    for part in parts {
        text.push_str(part);
    }
    text
}

/// `text` with every `from` replaced by `to`.
pub fn replaced(text: &str, from: char, to: &str) -> String {
    let mut pieces = text.split(from);
    let mut text = String::from(pieces.next().unwrap_or(""));
    for piece in pieces {
        text.push_str(to);
        text.push_str(piece);
    }
    text
}
