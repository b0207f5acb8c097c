// `#[memcraft(crate = "...")]`: the value's errors are reported at the derive, the argument
// list's syntax errors at the offending token.
use memcraft::Zeroable;

#[derive(Zeroable)] //~ ERROR@10 Expected memcraft `crate` attribute to be a string: `crate = "..."`
#[memcraft(crate = 5)]
pub struct NotAString;

#[derive(Zeroable)] //~ ERROR@10 Failed to parse path: "a b"
#[memcraft(crate = "a b")]
pub struct NotAPath;

#[derive(Zeroable)] //~ ERROR@10 Unexpected suffix `sfx` on string literal
#[memcraft(crate = "x"sfx)]
pub struct Suffixed;

#[derive(Zeroable)]
#[memcraft(skip = 1)] //~ ERROR@17 expected `,`
pub struct ValueOnOtherEntry;

#[derive(Zeroable)]
#[memcraft(crate)] //~ ERROR@17 unexpected end of input, expected `=`
pub struct MissingValue;

#[derive(Zeroable)]
#[memcraft] //~ ERROR@3 expected attribute arguments in parentheses
pub struct NoList;

// Ignored entries and an empty list keep the default path.
#[derive(Zeroable)]
#[memcraft(skip)]
#[memcraft()]
pub struct Ignored;
