/* The engine's C interface, called by the Rust bridge and by memcraft-expand. */
#ifndef MEMCRAFT_ENGINE_H
#define MEMCRAFT_ENGINE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The derives, in registration order. */
enum memcraft_derive {
  MEMCRAFT_POD = 0,
  MEMCRAFT_ANY_BIT_PATTERN = 1,
  MEMCRAFT_ZEROABLE = 2,
  MEMCRAFT_NO_UNINIT = 3,
  MEMCRAFT_CHECKED_BIT_PATTERN = 4,
  MEMCRAFT_TRANSPARENT_WRAPPER = 5,
  MEMCRAFT_CONTIGUOUS = 6,
  MEMCRAFT_BYTE_EQ = 7,
  MEMCRAFT_BYTE_HASH = 8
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
