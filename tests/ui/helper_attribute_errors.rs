// `#[zeroable(bound = "...")]`: a malformed attribute points at its path, the entry's path or
// the whole list; a string that is no predicate list points at the string.
use memcraft::Zeroable;

#[derive(Zeroable)]
#[zeroable] //~ ERROR@3 zeroable attribute must be `zeroable(bound = "Type: Trait")`
pub struct Bare<T>(T);

#[derive(Zeroable)]
#[zeroable(bounds = "T: Copy")] //~ ERROR@12 zeroable attribute must be `zeroable(bound = "Type: Trait")`
pub struct WrongKey<T>(T);

#[derive(Zeroable)]
#[zeroable(bound = T)] //~ ERROR@12 zeroable attribute must be `zeroable(bound = "Type: Trait")`
pub struct NotAString<T>(T);

#[derive(Zeroable)]
#[zeroable(bound = "T: Copy", bound = "T: Clone")] //~ ERROR@12 zeroable attribute must be `zeroable(bound = "Type: Trait")`
pub struct TwoEntries<T>(T);

#[derive(Zeroable)]
#[zeroable(bound = "T Copy")] //~ ERROR@20 invalid where predicate: 
pub struct BadPredicate<T>(T);
