#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace foundation::merge {

/// A side position of a merge plan: with a base A is base, B local, C remote;
/// without a base A is local and B remote.
enum class MergeSource : uint8_t {
    A = 0,
    B = 1,
    C = 2,
};

/// The sources a block takes, in order and without repeats; empty means undecided.
struct OrderedSelection {
    std::vector<MergeSource> sources;

    /// Keeps the first occurrence of each source.
    template<typename Range>
    static OrderedSelection from_sources(Range const& range)
    {
        OrderedSelection selection;
        for (MergeSource source : range)
            selection.append(source);
        return selection;
    }
    static OrderedSelection from_sources(std::initializer_list<MergeSource> list)
    {
        OrderedSelection selection;
        for (MergeSource source : list)
            selection.append(source);
        return selection;
    }

    /// Adds a source at the end unless it is already present.
    void append(MergeSource source)
    {
        for (MergeSource present : sources)
            if (present == source)
                return;
        sources.push_back(source);
    }
    bool contains(MergeSource source) const
    {
        for (MergeSource present : sources)
            if (present == source)
                return true;
        return false;
    }
    bool empty() const { return sources.empty(); }
    bool is_exactly(MergeSource source) const { return sources.size() == 1 && sources[0] == source; }
    bool operator==(OrderedSelection const&) const = default;
};

}
