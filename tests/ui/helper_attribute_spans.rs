// The predicates parsed from `#[zeroable(bound = "...")]` carry the string's span, so the
// compiler's own errors about them point at the string.
use memcraft::Zeroable;

#[derive(Zeroable)]
#[zeroable(bound = "T: NoSuchTrait")] //~ ERROR@20 E0405
pub struct UnknownTrait<T>(T);
