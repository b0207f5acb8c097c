//! The build script's toolchain selection, run for compilers that need not be installed.

#[allow(dead_code)]
#[path = "../build/toolchain.rs"]
mod toolchain;

use std::collections::HashMap;
use std::path::Path;

use toolchain::{Family, Opt};

fn args_for(compiler: &str, target_env: &str, features: &str) -> (Family, Vec<String>) {
    let family = toolchain::family(compiler, target_env);
    let includes = [Path::new("engine"), Path::new("engine/include")];
    let user = ["-DUSER".to_string()];
    let args = toolchain::compile_args(
        family,
        Opt::Some,
        features,
        &includes,
        &user[..0],
        Path::new("unit.cpp"),
        Path::new("unit.o"),
    );
    let with_user = toolchain::compile_args(
        family,
        Opt::Some,
        features,
        &includes,
        &user,
        Path::new("unit.cpp"),
        Path::new("unit.o"),
    );
    assert!(
        with_user.contains(&"-DUSER".to_string()),
        "{compiler}: the user's flags are passed on"
    );
    (family, args)
}

#[test]
fn each_compiler_name_gets_its_familys_flags() {
    let gnu = |opt: &str| -> Vec<String> {
        [
            "-std=c++17",
            "-g0",
            "-fPIC",
            opt,
            "-I",
            "engine",
            "-I",
            "engine/include",
            "-c",
            "unit.cpp",
            "-o",
            "unit.o",
        ]
        .map(String::from)
        .to_vec()
    };
    let msvc = |runtime: &str| -> Vec<String> {
        [
            "/nologo",
            "/std:c++17",
            "/EHsc",
            "/O1",
            runtime,
            "/Iengine",
            "/Iengine/include",
            "/c",
            "unit.cpp",
            "/Founit.o",
        ]
        .map(String::from)
        .to_vec()
    };
    let cases: [(&str, &str, &str, Family, Vec<String>); 12] = [
        ("g++", "gnu", "", Family::Gnu, gnu("-Og")),
        ("/usr/bin/g++-12", "gnu", "", Family::Gnu, gnu("-Og")),
        ("clang++", "gnu", "", Family::Gnu, gnu("-Og")),
        ("clang++-14", "", "", Family::Gnu, gnu("-Og")),
        ("c++", "", "", Family::Gnu, gnu("-Og")),
        ("x86_64-w64-mingw32-g++", "gnu", "", Family::Gnu, gnu("-Og")),
        // A GNU-style driver keeps its flags on an MSVC target (clang++ --target ...-msvc).
        ("clang++", "msvc", "", Family::Gnu, gnu("-Og")),
        ("cl", "", "", Family::Msvc, msvc("/MD")),
        ("cl.exe", "msvc", "", Family::Msvc, msvc("/MD")),
        (r"C:\Program Files\LLVM\bin\CLANG-CL.EXE", "msvc", "", Family::Msvc, msvc("/MD")),
        ("clang-cl-17", "gnu", "sse2,crt-static", Family::Msvc, msvc("/MT")),
        // A name that says nothing: the target decides.
        ("my-compiler", "msvc", "", Family::Msvc, msvc("/MD")),
    ];
    for (compiler, target_env, features, family, expected) in cases {
        let (got_family, args) = args_for(compiler, target_env, features);
        assert_eq!(got_family, family, "{compiler} on {target_env:?}");
        assert_eq!(args, expected, "{compiler} on {target_env:?}");
    }
}

/// Every flag a cl-style compiler is handed, for every option the selection has, starts with
/// `/` (cl reads `-` flags too, but GNU spellings such as `-fPIC` or `-std=c++17` it rejects or
/// misreads), and a GNU compiler gets no `/` flag.
#[test]
fn no_flag_crosses_families() {
    for (compiler, family) in [
        ("cl", Family::Msvc),
        ("clang-cl", Family::Msvc),
        ("g++", Family::Gnu),
        ("clang++", Family::Gnu),
    ] {
        for opt in [Opt::None, Opt::Some] {
            for features in ["", "crt-static"] {
                let args = toolchain::compile_args(
                    toolchain::family(compiler, ""),
                    opt,
                    features,
                    &[Path::new("inc")],
                    &[],
                    Path::new("a.cpp"),
                    Path::new("a.obj"),
                );
                let flags: Vec<&String> = args
                    .iter()
                    .filter(|a| !matches!(a.as_str(), "inc" | "a.cpp" | "a.obj"))
                    .collect();
                for flag in flags {
                    match family {
                        Family::Msvc => assert!(flag.starts_with('/'), "{compiler} gets {flag}"),
                        Family::Gnu => assert!(flag.starts_with('-'), "{compiler} gets {flag}"),
                    }
                }
            }
        }
    }
    let table = [&toolchain::MSVC];
    for flags in table {
        let every: Vec<&str> = flags
            .base
            .iter()
            .copied()
            .chain([
                flags.opt_none,
                flags.opt_some,
                flags.include,
                flags.compile_only,
                flags.output,
            ])
            .collect();
        assert!(every.iter().all(|f| f.starts_with('/')), "{every:?}");
    }
}

#[test]
fn archiver_library_and_runtime_follow_the_family() {
    assert_eq!(toolchain::default_archiver(Family::Gnu, "g++"), "ar");
    assert_eq!(toolchain::default_archiver(Family::Msvc, "cl.exe"), "lib.exe");
    assert_eq!(toolchain::default_archiver(Family::Msvc, "clang-cl"), "llvm-lib");
    let objects = [Path::new("a.o"), Path::new("b.o")];
    assert_eq!(
        toolchain::archive_args("ar", Path::new("libx.a"), &objects),
        ["crs", "libx.a", "a.o", "b.o"]
    );
    assert_eq!(
        toolchain::archive_args("llvm-ar-14", Path::new("libx.a"), &objects),
        ["crs", "libx.a", "a.o", "b.o"]
    );
    assert_eq!(
        toolchain::archive_args("lib.exe", Path::new("x.lib"), &objects),
        ["/nologo", "/OUT:x.lib", "a.o", "b.o"]
    );
    assert_eq!(
        toolchain::archive_args("llvm-lib", Path::new("x.lib"), &objects),
        ["/nologo", "/OUT:x.lib", "a.o", "b.o"]
    );
    assert_eq!(toolchain::library_file(Family::Gnu, "memcraft_engine"), "libmemcraft_engine.a");
    assert_eq!(toolchain::library_file(Family::Msvc, "memcraft_engine"), "memcraft_engine.lib");
    assert!(Family::Gnu.flags().links_cxx_stdlib && !Family::Msvc.flags().links_cxx_stdlib);
    assert_eq!(toolchain::default_compilers("msvc"), ["cl.exe", "clang-cl"]);
    assert!(toolchain::is_launcher("/usr/bin/ccache") && !toolchain::is_launcher("g++"));
}

/// The first set, non-blank name wins, and the names are read in order up to it.
#[test]
fn tool_variables_are_read_in_order() {
    let target = "x86_64-unknown-linux-gnu";
    let all = ["CXX_x86_64-unknown-linux-gnu", "CXX_x86_64_unknown_linux_gnu", "HOST_CXX", "CXX"];
    assert_eq!(toolchain::variable_names("CXX", target), all);
    for first_set in 0..all.len() {
        let env: HashMap<&str, String> =
            all[first_set..].iter().map(|name| (*name, format!("from {name}"))).collect();
        let mut read = Vec::new();
        let value = toolchain::read_variable("CXX", target, |name| {
            read.push(name.to_string());
            env.get(name).cloned()
        });
        assert_eq!(value, Some(format!("from {}", all[first_set])));
        assert_eq!(read, all[..=first_set]);
        let setting = toolchain::read_setting("CXX", target, |name| env.get(name).cloned());
        let expected = (all[first_set].to_string(), format!("from {}", all[first_set]));
        assert_eq!(setting, Some(expected));
    }
    let blank = toolchain::read_variable("AR", target, |name| {
        if name == "AR" {
            Some("llvm-ar".into())
        } else {
            Some("  ".into())
        }
    });
    assert_eq!(blank.as_deref(), Some("llvm-ar"));
    assert_eq!(toolchain::read_variable("AR", target, |_| None), None);
}

/// A tool that cannot be started is reported with the variable that named it, since setting
/// another of the names would not change what is read.
#[test]
fn tools_that_cannot_run_name_the_variable_read() {
    let cases = [
        (
            Some("HOST_CXX"),
            "cannot run the compiler `g++-99` named by HOST_CXX (set HOST_CXX to one that runs): gone",
        ),
        (
            Some("CXX_x86_64-unknown-linux-gnu"),
            "cannot run the compiler `g++-99` named by CXX_x86_64-unknown-linux-gnu \
             (set CXX_x86_64-unknown-linux-gnu to one that runs): gone",
        ),
        (None, "cannot run the compiler `g++-99` (set CXX to one that runs): gone"),
    ];
    for (variable, expected) in cases {
        assert_eq!(toolchain::cannot_run("compiler", "g++-99", variable, "CXX", "gone"), expected);
    }
    assert_eq!(
        toolchain::cannot_run("archiver", "ar", None, "AR", "gone"),
        "cannot run the archiver `ar` (set AR to one that runs): gone"
    );
}

fn find_program(names: &[&str]) -> Option<std::path::PathBuf> {
    let path = std::env::var_os("PATH")?;
    std::env::split_paths(&path)
        .flat_map(|dir| names.iter().map(move |name| dir.join(name)))
        .find(|p| p.is_file())
}

/// Every MSVC command line the selection can produce, run by clang-cl (which takes cl's
/// flags) for its default Windows target, with warnings as errors so that a flag it does not
/// know or ignores fails; then the objects archived by llvm-lib. Without MSVC's headers only a
/// source that needs none can be compiled; skipped where clang-cl or llvm-lib is missing.
#[test]
fn clang_cl_and_llvm_lib_accept_every_msvc_command_line() {
    let (Some(clang_cl), Some(llvm_lib)) = (
        find_program(&["clang-cl", "clang-cl-14", "clang-cl-15", "clang-cl-16"]),
        find_program(&["llvm-lib", "llvm-lib-14"]),
    ) else {
        eprintln!("skipped: clang-cl or llvm-lib is not on PATH");
        return;
    };
    let dir = std::env::temp_dir().join(format!("memcraft-msvc-probe-{}", std::process::id()));
    let include = dir.join("include dir");
    std::fs::create_dir_all(&include).unwrap();
    std::fs::write(include.join("probe.h"), "struct Probe { int value; };\n").unwrap();
    // C++17 and exceptions, without a standard header.
    let source = dir.join("probe.cpp");
    let probe = "#include \"probe.h\"\n\
                 struct Pair { int a, b; };\n\
                 int probe(int x) {\n\
                   if constexpr (sizeof(Probe) == 4) {\n\
                     try { if (x) throw Probe{x}; } catch (const Probe& p) { return p.value; }\n\
                   }\n\
                   auto [a, b] = Pair{1, 2};\n\
                   return a + b;\n\
                 }\n";
    std::fs::write(&source, probe).unwrap();
    let strict = [
        "/WX".to_string(),
        "-Werror=unused-command-line-argument".to_string(),
        "-Werror=unknown-argument".to_string(),
    ];
    let mut objects = Vec::new();
    for (index, (opt, features)) in
        [(Opt::None, ""), (Opt::Some, ""), (Opt::None, "crt-static"), (Opt::Some, "crt-static")]
            .into_iter()
            .enumerate()
    {
        let family = toolchain::family(&clang_cl.display().to_string(), "");
        assert_eq!(family, Family::Msvc);
        let object = dir.join(format!("probe {index}.obj"));
        let args = toolchain::compile_args(
            family,
            opt,
            features,
            &[include.as_path()],
            &strict,
            &source,
            &object,
        );
        let output = std::process::Command::new(&clang_cl).args(&args).output().unwrap();
        assert!(
            output.status.success(),
            "{args:?}:\n{}{}",
            String::from_utf8_lossy(&output.stdout),
            String::from_utf8_lossy(&output.stderr)
        );
        let bytes = std::fs::read(&object)
            .unwrap_or_else(|e| panic!("{args:?}: no object at {}: {e}", object.display()));
        // A COFF object for x86-64 (machine 0x8664, little-endian).
        assert_eq!(&bytes[..2], &[0x64, 0x86], "{args:?}");
        objects.push(object);
    }
    let library = dir.join(toolchain::library_file(Family::Msvc, "probe"));
    let objects: Vec<&Path> = objects.iter().map(|o| o.as_path()).collect();
    let args = toolchain::archive_args(&llvm_lib.display().to_string(), &library, &objects);
    let output = std::process::Command::new(&llvm_lib).args(&args).output().unwrap();
    assert!(output.status.success(), "{args:?}: {}", String::from_utf8_lossy(&output.stderr));
    assert!(std::fs::read(&library).unwrap().starts_with(b"!<arch>\n"));
    let _ = std::fs::remove_dir_all(&dir);
}
