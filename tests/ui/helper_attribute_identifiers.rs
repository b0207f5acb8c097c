// Strings that hold no identifier where one is needed get the helper attributes' own messages:
// never tokens the compiler cannot parse, never the bridge's internal error.
use memcraft::Zeroable;

#[derive(Zeroable)] //~ ERROR@10 Failed to parse path: "a→b"
#[memcraft(crate = "a→b")]
pub struct Arrow;

#[derive(Zeroable)] //~ ERROR@10 Failed to parse path: "́x"
#[memcraft(crate = "\u{301}x")]
pub struct CombiningFirst;

#[derive(Zeroable)] //~ ERROR@10 Failed to parse path: "r#crate"
#[memcraft(crate = "r#crate")]
pub struct RawCrate;

#[derive(Zeroable)] //~ ERROR@10 Failed to parse path: "_"
#[memcraft(crate = "_")]
pub struct Underscore;

#[derive(Zeroable)]
#[zeroable(bound = "T: Copy + ✓")] //~ ERROR@20 invalid where predicate: unknown start of token
pub struct CheckMark<T>(T);

#[derive(Zeroable)]
#[zeroable(bound = "r#Self: Copy")] //~ ERROR@20 invalid where predicate: `Self` cannot be a raw identifier
pub struct RawSelf<T>(T);
