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

}  // namespace Ovra

// Copies at most n bytes of text and terminates the copy; null for null text
// or when allocation fails.
char* ovra_strndup(const char* text, size_t n);
