//! The compile-fail harness: annotations, rustc diagnostics, and the JSON they come in.
pub mod expect;
pub mod json;
