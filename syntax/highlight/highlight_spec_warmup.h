#pragma once

// Builds highlight specifications ahead of use on one background thread
// ("quillmere-syntax-warm"): the requested language's and those its
// injections query names by literal. A consumer that needs a specification
// first builds it itself; the once-initialisation makes either wait.

#include "syntax/language/diff_syntax_language.h"

namespace syntax {

/// Asks for the warm-up of a language; each language is sent at most once.
/// Answers whether this call sent it.
bool request_highlight_spec_warmup(DiffSyntaxLanguage language);

/// Builds the specifications of the languages a language's injections query
/// names by literal (one level).
void warm_reachable_highlight_specs(DiffSyntaxLanguage language);

}
