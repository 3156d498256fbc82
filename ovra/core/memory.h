#pragma once

#include <cstddef>

// The one allocation path of byte strings and log-line buffers, so a host can
// account for or replace it in one place.
namespace Ovra {

void* ovra_calloc(size_t count, size_t size);
void* ovra_malloc(size_t size);
void ovra_free(void* p);
void* ovra_realloc(void* p, size_t size);
char* ovra_strdup(const char* text);

// Small records made and dropped by the hundred (tree nodes, list cells,
// parsed SIP headers), up to 256 bytes:
// each thread keeps released blocks for the next request of their size.
// Null when memory ran out; release with the size the block was taken for.
void* ovra_cached_alloc(size_t size);
void ovra_cached_free(void* p, size_t size);
// As ovra_cached_alloc, for class operator new: throws when memory ran out.
void* ovra_cached_new(size_t size);

}  // namespace Ovra

// Copies at most n bytes of text and terminates the copy; null for null text
// or when allocation fails.
char* ovra_strndup(const char* text, size_t n);

// Thread variables on hot paths: the library is linked at start, never
// loaded late, so they can sit at a fixed offset from the thread pointer.
#define OVRA_FAST_THREAD_LOCAL thread_local __attribute__((tls_model("initial-exec")))
