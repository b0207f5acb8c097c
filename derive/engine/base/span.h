// Span ids: indices into the bridge's table of compiler spans.
#pragma once

#include <cstdint>

namespace memcraft {

// 0 is the call site; every other id is a span the request handed over.
using SpanId = std::uint32_t;
constexpr SpanId kCallSite = 0;

}  // namespace memcraft
