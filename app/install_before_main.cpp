// Runs before the entry function: the parser runtime allocates through the
// program's allocator from its very first parser on.

#include "syntax/alloc/syntax_alloc.h"

namespace {

[[gnu::constructor]] void install_before_main()
{
    syntax::syntax_alloc::install_mimalloc_allocator();
}

}
