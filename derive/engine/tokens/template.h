// Quote templates, lexed once per process.
//
// A template's text is lexed the first time it is quoted; its constant runs (template tokens
// between interpolations, never ending in a joint punct) become fragments: one token standing
// for the run, printed once. Quoting copies that one token, and the answer carries the run as
// text, which the bridge lexes once per answer however often the run repeats.
#pragma once

#include <cstdint>

#include "base/string_view.h"
#include "base/text.h"
#include "base/vec.h"
#include "tokens/token.h"

namespace memcraft {

struct Fragment {
  TokenStream tokens;  // the run, call-site spans
  Text text;           // the run as source text
};

// Compiled templates and their fragments live as long as the process: quoted tokens point at
// them.
struct Template {
  Text source;
  TokenStream tokens;  // constant runs replaced by fragments
  Vec<const Fragment*> fragments;
};

// The compiled form of `source`, cached by its address (a template is a string literal; a
// different text at a reused address is compiled afresh).
const Template& compiled_template(StringView source);

// The compiled form of the path `prefix::name` (`::memcraft` and `Pod`), both string literals,
// cached by their addresses.
const Template& compiled_path(const char* prefix, const char* name);

// An identifier of ASCII letters, digits and `_` (not starting with a digit), `r#` allowed.
bool is_plain_ascii_ident(StringView text);

// A bug in one of our templates. Checked builds (CMake: the tests, the sanitizers, the fuzzer)
// stop loudly; the build.rs build compiles the check out, so a user's compile never aborts and
// the quoter carries on as best it can.
void template_bug(StringView source, const char* what);

}  // namespace memcraft
