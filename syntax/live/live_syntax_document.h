#pragma once

// The syntax tree of a text being edited, kept in step with every edit: the
// old tree is edited and reparsed incrementally within 1 ms on the UI
// thread, with the trees of the injected languages as layers. Past the
// budget the edited tree is kept (its nodes already sit at the new offsets)
// and a background reparse is asked for, adopted only while the document
// has not changed since. Snapshots are immutable and readable from any
// thread. Masked byte ranges are read by the parser as spaces.

#include "syntax/highlight/highlight_spec.h"
#include "syntax/pairs/syntax_pair.h"
#include "syntax/prepared/document_input.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace syntax {

using ByteRange = std::pair<uint64_t, uint64_t>;
using SharedMask = std::shared_ptr<std::vector<ByteRange> const>;

struct LiveSyntaxLayer {
    std::vector<ByteRange> ranges;
    TreesitterHighlightSpec const* spec = nullptr;
    SyntaxTree tree;
};

/// The changed region of one edit: the range in the old text and the range
/// in the new text, both starting at the same offset.
struct LiveSyntaxEdit {
    ByteRange old_range;
    ByteRange new_range;
};

enum class LiveSyntaxSyncResult : uint8_t { Reparsed, Deferred, Dropped };

struct LiveSyntaxReparseRequest {
    TreesitterHighlightSpec const* spec = nullptr;
    SharedText text;
    SharedMask mask;
    SyntaxTree tree;
    uint64_t version = 0;
};

struct LiveSyntaxReparseResult {
    uint64_t version = 0;
    SyntaxTree tree;
    std::vector<LiveSyntaxLayer> layers;
};

/// One styled span of a snapshot: a byte range and its token kind.
struct LiveSyntaxSpan {
    uint64_t start = 0;
    uint64_t end = 0;
    SyntaxTokenKind kind {};

    bool operator==(LiveSyntaxSpan const&) const = default;
};

/// Which kinds have a style: the palette of the theme (an absent entry
/// paints nothing, not even an outer capture's style).
using LiveSyntaxPaletteMask = std::array<bool, syntax_token_kind_count>;
LiveSyntaxPaletteMask full_palette_mask();

class LiveSyntaxSnapshot {
public:
    /// Styled spans of [start, end), ascending, non-overlapping, clipped to the text.
    std::vector<LiveSyntaxSpan> highlights_for_byte_range(uint64_t start, uint64_t end) const;

    /// The bracket, tag or quote pair at an offset: inside an injection layer
    /// holding the offset first, else in the host tree.
    std::optional<SyntaxPair> syntax_pair_at(uint64_t offset) const;

    SharedText const& text() const { return m_inner->text; }
    TSTree* tree() const { return m_inner->tree.get(); }
    TreesitterHighlightSpec const* spec() const { return m_inner->spec; }
    std::vector<LiveSyntaxLayer> const& layers() const { return m_inner->layers; }

private:
    friend class LiveSyntaxDocument;
    struct Inner {
        std::vector<LiveSyntaxLayer> layers;
        LiveSyntaxPaletteMask palette {};
        TreesitterHighlightSpec const* spec = nullptr;
        SharedText text;
        SyntaxTree tree;
    };
    std::shared_ptr<Inner const> m_inner;
};

class LiveSyntaxDocument {
public:
    static constexpr auto ui_budget = std::chrono::milliseconds(1);

    /// None when the text is over 8 MiB, the language has no specification,
    /// or the parse does not finish within `budget`.
    static std::optional<LiveSyntaxDocument> create(DiffSyntaxLanguage language, SharedText text, SharedMask mask,
        std::optional<std::chrono::nanoseconds> budget);

    LiveSyntaxSyncResult sync(SharedText text, SharedMask mask, std::optional<LiveSyntaxEdit> edit);
    LiveSyntaxSyncResult sync_with_budget(SharedText text, SharedMask mask, std::optional<LiveSyntaxEdit> edit,
        std::chrono::nanoseconds budget);

    LiveSyntaxSnapshot snapshot(LiveSyntaxPaletteMask palette = full_palette_mask()) const;
    LiveSyntaxReparseRequest reparse_request() const;
    bool adopt_background_tree(uint64_t version, SyntaxTree tree, std::vector<LiveSyntaxLayer> layers);

    uint64_t version() const { return m_version; }
    bool layers_incomplete() const { return m_layers_incomplete; }
    std::vector<LiveSyntaxLayer> const& layers() const { return m_layers; }
    SharedText const& text() const { return m_text; }
    TSTree* tree() const { return m_tree.get(); }
    DiffSyntaxLanguage language() const { return m_language; }

private:
    std::vector<LiveSyntaxLayer> m_layers;
    TreesitterHighlightSpec const* m_spec = nullptr;
    SharedText m_text;
    SharedMask m_mask;
    SyntaxTree m_tree;
    uint64_t m_version = 0;
    bool m_layers_incomplete = false;
    DiffSyntaxLanguage m_language {};
};

/// The background reparse, without budget.
std::optional<LiveSyntaxReparseResult> live_syntax_reparse(LiveSyntaxReparseRequest request);

/// Parses the whole text, masked ranges read as spaces, from `old_tree` when given.
std::optional<SyntaxTree> parse_masked_tree(TSLanguage const* language, std::string_view text,
    std::vector<ByteRange> const& mask, TSTree const* old_tree, std::optional<std::chrono::nanoseconds> budget);

struct InjectionLayers {
    std::vector<LiveSyntaxLayer> layers;
    bool incomplete = false;
};
InjectionLayers parse_injection_layers(std::string_view text, TreesitterHighlightSpec const& host, TSTree* host_tree,
    std::vector<ByteRange> const& mask, std::optional<std::chrono::nanoseconds> budget);

}
