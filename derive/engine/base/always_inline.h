// Accessors the engine calls in every loop: inlined even in unoptimised builds, which is how
// build.rs compiles the engine.
#pragma once

#if defined(_MSC_VER)
#define MC_ALWAYS_INLINE __forceinline
#else
#define MC_ALWAYS_INLINE inline __attribute__((always_inline))
#endif
