#pragma once

// Preparing the syntax document of a whole text for the views: within a
// budget on the UI thread (parking large texts for a background thread), or
// without budget on a background thread, whose result the UI thread installs
// into its own cache.

#include "syntax/prepared/document_cache.h"

namespace syntax {

struct PendingParseRequest {
    TreesitterDocumentParseRequest request;
    PreparedSyntaxSourceIdentity identity;
};

/// The parse requests this thread parked for the background.
std::vector<PendingParseRequest>& ts_pending_parse_requests();
void clear_pending_parse_request(PreparedSyntaxSourceIdentity const& identity);

/// Prepares a text's document on this thread within `budget_ns` (below one
/// second) and answers its key, or nothing when the text is too large for
/// the budget (the request is then parked) or cannot be parsed here.
/// `reuse` names an earlier document of the same view to reparse from.
std::optional<PreparedSyntaxCacheKey> prepare_diff_syntax_document_with_budget_reuse_text(DiffSyntaxLanguage language,
    SharedText text, SharedLineStarts line_starts, uint64_t budget_ns, std::optional<PreparedSyntaxCacheKey> reuse,
    std::optional<EditHint> edit_hint);

/// A document prepared off the UI thread, to be installed there.
using BackgroundPreparedDiffSyntaxDocument = PreparedSyntaxDocumentData;

/// The same preparation without budget, for a background thread.
std::optional<BackgroundPreparedDiffSyntaxDocument> prepare_diff_syntax_document_in_background_text_with_reuse(
    DiffSyntaxLanguage language, SharedText text, SharedLineStarts line_starts,
    std::optional<PreparedSyntaxTreeState> reuse);

/// Installs a background document into this thread's cache; its key.
PreparedSyntaxCacheKey inject_background_prepared_diff_syntax_document(BackgroundPreparedDiffSyntaxDocument document);

/// The tree state of a document from this thread's cache, or from the seeds.
std::optional<PreparedSyntaxTreeState> prepared_document_tree_state(uint64_t document_hash, DiffSyntaxLanguage language);

}
