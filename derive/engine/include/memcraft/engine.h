/* The engine's C interface, called by the Rust bridge and by memcraft-expand. */
#ifndef MEMCRAFT_ENGINE_H
#define MEMCRAFT_ENGINE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The derives, numbered in the order of base/derives.def. */
enum memcraft_derive {
#define MEMCRAFT_DERIVE(name, constant, entry, runs, trait, attr1, attr2) MEMCRAFT_##constant,
#include "base/derives.def"
#undef MEMCRAFT_DERIVE
  MEMCRAFT_DERIVE_COUNT
};

/* Expands one derive request. `in` holds the item in the wire format; on return `*out` and
 * `*out_len` hold the answer in the same format (generated code or one compile_error!), to be
 * released with memcraft_free. Returns 0; a nonzero status means the engine could not even
 * allocate an answer, and `*out` is then NULL. Never unwinds. */
int memcraft_expand(uint32_t derive, const uint8_t* in, size_t in_len, uint8_t** out,
                    size_t* out_len);

void memcraft_free(uint8_t* buffer, size_t len);

#ifdef __cplusplus
}
#endif

#endif
