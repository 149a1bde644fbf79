#pragma once

// Points the parser runtime's four allocation functions at the program's
// allocator, so parse trees live in the same heap as everything else and an
// exhausted heap stops the process with a message instead of handing the
// runtime a null block.

#include <cstddef>

namespace syntax::syntax_alloc {

/// Installs the hooks once per process; later calls return at once.
void install_mimalloc_allocator();

void* ts_malloc(size_t size);
void* ts_calloc(size_t count, size_t size);
void* ts_realloc(void* block, size_t size);
void ts_free(void* block);

/// Reports the failed request on standard error and aborts.
[[noreturn]] void out_of_memory(char const* operation, size_t size);

}
