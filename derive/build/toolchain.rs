//! The C++ toolchain the build script drives: which environment variables name it, which
//! family of command line it speaks, and the arguments it gets. Pure functions of their
//! inputs, so that `tests/toolchain.rs` can run the same selection for any compiler name.

use std::path::Path;

/// How the engine is optimised, whatever cargo's profile. One knob for both families: see
/// build.rs for the measurements behind the choice.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum Opt {
    None,
    Some,
}

/// The two command-line dialects of C++ compilers.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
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
    opt_some: "-O1",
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
    let name = program.rsplit(['/', '\\']).next().unwrap_or(program).to_ascii_lowercase();
    let name = name.strip_suffix(".exe").unwrap_or(&name);
    let trimmed = name.trim_end_matches(|c: char| c.is_ascii_digit() || c == '.');
    trimmed.strip_suffix('-').unwrap_or(name).to_string()
}

/// The family a compiler speaks: by its name when the name says it, else by the target's
/// environment (`CARGO_CFG_TARGET_ENV`).
pub fn family(program: &str, target_env: &str) -> Family {
    let stem = tool_stem(program);
    // A cross compiler's name ends with the driver's: `x86_64-w64-mingw32-g++`.
    let driver = if stem.ends_with("clang-cl") {
        "clang-cl"
    } else {
        stem.rsplit('-').next().unwrap_or(&stem)
    };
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

/// Compilers tried in order when no variable names one.
pub fn default_compilers(target_env: &str) -> &'static [&'static str] {
    if target_env == "msvc" {
        &["cl.exe", "clang-cl"]
    } else {
        &["c++", "g++", "clang++"]
    }
}

/// `/MT` when the target links the C runtime statically, else `/MD` (MSVC only).
pub fn msvc_runtime(target_features: &str) -> &'static str {
    if target_features.split(',').any(|f| f == "crt-static") {
        "/MT"
    } else {
        "/MD"
    }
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
    let mut args: Vec<String> = flags.base.iter().map(|s| s.to_string()).collect();
    args.push(
        match opt {
            Opt::None => flags.opt_none,
            Opt::Some => flags.opt_some,
        }
        .to_string(),
    );
    if family == Family::Msvc {
        args.push(msvc_runtime(target_features).to_string());
    }
    for dir in includes {
        push_with(&mut args, flags.include, flags.include_glued, &dir.display().to_string());
    }
    args.extend(user_flags.iter().cloned());
    args.push(flags.compile_only.to_string());
    args.push(source.display().to_string());
    push_with(&mut args, flags.output, flags.output_glued, &object.display().to_string());
    args
}

fn push_with(args: &mut Vec<String>, flag: &str, glued: bool, value: &str) {
    if glued {
        args.push(format!("{flag}{value}"));
    } else {
        args.push(flag.to_string());
        args.push(value.to_string());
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
pub fn archive_args(archiver: &str, library: &Path, objects: &[&Path]) -> Vec<String> {
    let mut args = match tool_stem(archiver).as_str() {
        "lib" | "llvm-lib" => vec!["/nologo".to_string(), format!("/OUT:{}", library.display())],
        _ => vec!["crs".to_string(), library.display().to_string()],
    };
    args.extend(objects.iter().map(|o| o.display().to_string()));
    args
}

/// The static library's file name for a family: `libNAME.a`, or `NAME.lib` for MSVC, which
/// is where rustc's `static=NAME` looks.
pub fn library_file(family: Family, name: &str) -> String {
    match family {
        Family::Gnu => format!("lib{name}.a"),
        Family::Msvc => format!("{name}.lib"),
    }
}

/// The names a tool variable is read under, first match wins: `<VAR>_<target>`,
/// `<VAR>_<target with underscores>`, `HOST_<VAR>` (a proc macro runs on the host), `<VAR>`.
pub fn variable_names(var: &str, target: &str) -> Vec<String> {
    vec![
        format!("{var}_{target}"),
        format!("{var}_{}", target.replace('-', "_")),
        format!("HOST_{var}"),
        var.to_string(),
    ]
}

/// The first of `variable_names` that `lookup` finds set and not blank.
pub fn read_variable(
    var: &str,
    target: &str,
    mut lookup: impl FnMut(&str) -> Option<String>,
) -> Option<String> {
    variable_names(var, target)
        .iter()
        .find_map(|name| lookup(name).filter(|value| !value.trim().is_empty()))
}
