#include "syntax/alloc/syntax_alloc.h"

#include <mimalloc.h>
#include <tree_sitter/api.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace syntax::syntax_alloc {

namespace {

std::once_flag INSTALL;

}

void install_mimalloc_allocator()
{
    std::call_once(INSTALL, [] { ts_set_allocator(ts_malloc, ts_calloc, ts_realloc, ts_free); });
}

void* ts_malloc(size_t size)
{
    void* block = mi_malloc(size);
    if (!block)
        out_of_memory("malloc", size);
    return block;
}

void* ts_calloc(size_t count, size_t size)
{
    void* block = mi_calloc(count, size);
    if (!block) {
        size_t total = 0;
        if (__builtin_mul_overflow(count, size, &total))
            total = std::numeric_limits<size_t>::max();
        out_of_memory("calloc", total);
    }
    return block;
}

void* ts_realloc(void* block, size_t size)
{
    void* resized = mi_realloc(block, size);
    if (!resized)
        out_of_memory("realloc", size);
    return resized;
}

void ts_free(void* block)
{
    if (block)
        mi_free(block);
}

void out_of_memory(char const* operation, size_t size)
{
    std::fprintf(stderr, "syntax-alloc: tree-sitter %s(%zu) failed to allocate\n", operation, size);
    std::fflush(stderr);
    std::abort();
}

}
