//! End-to-end and compile-fail tests of memcraft. The tests live in `tests/` (derived types
//! used through the runtime) and `ui/` (programs that must fail to compile); this library has
//! no code of its own.
