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
    let args = toolchain::compile_args(family, Opt::Some, features, &includes, &user[..0], Path::new("unit.cpp"), Path::new("unit.o"));
    let with_user = toolchain::compile_args(family, Opt::Some, features, &includes, &user, Path::new("unit.cpp"), Path::new("unit.o"));
    assert!(with_user.contains(&"-DUSER".to_string()), "{compiler}: the user's flags are passed on");
    (family, args)
}

#[test]
fn each_compiler_name_gets_its_familys_flags() {
    let gnu = |opt: &str| -> Vec<String> {
        ["-std=c++17", "-g0", "-fPIC", opt, "-I", "engine", "-I", "engine/include", "-c", "unit.cpp", "-o", "unit.o"]
            .map(String::from)
            .to_vec()
    };
    let msvc = |runtime: &str| -> Vec<String> {
        ["/nologo", "/std:c++17", "/EHsc", "/O1", runtime, "/Iengine", "/Iengine/include", "/c", "unit.cpp", "/Founit.o"]
            .map(String::from)
            .to_vec()
    };
    let cases: [(&str, &str, &str, Family, Vec<String>); 12] = [
        ("g++", "gnu", "", Family::Gnu, gnu("-O1")),
        ("/usr/bin/g++-12", "gnu", "", Family::Gnu, gnu("-O1")),
        ("clang++", "gnu", "", Family::Gnu, gnu("-O1")),
        ("clang++-14", "", "", Family::Gnu, gnu("-O1")),
        ("c++", "", "", Family::Gnu, gnu("-O1")),
        ("x86_64-w64-mingw32-g++", "gnu", "", Family::Gnu, gnu("-O1")),
        // A GNU-style driver keeps its flags on an MSVC target (clang++ --target ...-msvc).
        ("clang++", "msvc", "", Family::Gnu, gnu("-O1")),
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
    for (compiler, family) in [("cl", Family::Msvc), ("clang-cl", Family::Msvc), ("g++", Family::Gnu), ("clang++", Family::Gnu)] {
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
                let flags: Vec<&String> = args.iter().filter(|a| !matches!(a.as_str(), "inc" | "a.cpp" | "a.obj")).collect();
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
        let every: Vec<&str> = flags.base.iter().copied().chain([flags.opt_none, flags.opt_some, flags.include, flags.compile_only, flags.output]).collect();
        assert!(every.iter().all(|f| f.starts_with('/')), "{every:?}");
    }
}

#[test]
fn archiver_library_and_runtime_follow_the_family() {
    assert_eq!(toolchain::default_archiver(Family::Gnu, "g++"), "ar");
    assert_eq!(toolchain::default_archiver(Family::Msvc, "cl.exe"), "lib.exe");
    assert_eq!(toolchain::default_archiver(Family::Msvc, "clang-cl"), "llvm-lib");
    let objects = [Path::new("a.o"), Path::new("b.o")];
    assert_eq!(toolchain::archive_args("ar", Path::new("libx.a"), &objects), ["crs", "libx.a", "a.o", "b.o"]);
    assert_eq!(toolchain::archive_args("llvm-ar-14", Path::new("libx.a"), &objects), ["crs", "libx.a", "a.o", "b.o"]);
    assert_eq!(toolchain::archive_args("lib.exe", Path::new("x.lib"), &objects), ["/nologo", "/OUT:x.lib", "a.o", "b.o"]);
    assert_eq!(toolchain::archive_args("llvm-lib", Path::new("x.lib"), &objects), ["/nologo", "/OUT:x.lib", "a.o", "b.o"]);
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
        let env: HashMap<&str, String> = all[first_set..].iter().map(|name| (*name, format!("from {name}"))).collect();
        let mut read = Vec::new();
        let value = toolchain::read_variable("CXX", target, |name| {
            read.push(name.to_string());
            env.get(name).cloned()
        });
        assert_eq!(value, Some(format!("from {}", all[first_set])));
        assert_eq!(read, all[..=first_set]);
    }
    let blank = toolchain::read_variable("AR", target, |name| if name == "AR" { Some("llvm-ar".into()) } else { Some("  ".into()) });
    assert_eq!(blank.as_deref(), Some("llvm-ar"));
    assert_eq!(toolchain::read_variable("AR", target, |_| None), None);
}
