#include "foundation/merge/plan/model.h"

#include "foundation/util/fnv1a.h"

#include <map>

namespace foundation::merge {

namespace {

void mix(uint64_t& hash, std::string_view bytes)
{
    hash = fnv1a(bytes, hash);
}

void mix_byte(uint64_t& hash, unsigned char byte)
{
    char c = static_cast<char>(byte);
    hash = fnv1a(std::string_view(&c, 1), hash);
}

}

uint64_t fingerprint(std::span<AlignedRow const> rows, MergeBlockClassification classification, SideLines const& lines)
{
    uint64_t hash = fnv1a_offset;
    mix(hash, classification_name(classification));
    static constexpr MergeSource sides[] = { MergeSource::A, MergeSource::B, MergeSource::C };
    static constexpr unsigned char letters[] = { 'A', 'B', 'C' };
    for (auto const& row : rows) {
        for (size_t s = 0; s < 3; ++s) {
            mix_byte(hash, letters[s]);
            if (auto line = cell_line(row, sides[s], lines)) {
                mix(hash, *line);
                mix_byte(hash, 0x00);
            } else {
                mix_byte(hash, 0xFF);
                mix_byte(hash, 0x00);
            }
        }
    }
    return hash;
}

void assign_block_ids(std::vector<MergeBlock>& blocks, std::vector<AlignedRow> const& rows, SideLines const& lines)
{
    std::map<uint64_t, uint32_t> seen;
    for (auto& block : blocks) {
        size_t start = std::min(block.rows.start, rows.size());
        size_t end = std::min(std::max(block.rows.end, start), rows.size());
        uint64_t print = fingerprint(std::span(rows).subspan(start, end - start), block.classification, lines);
        uint32_t& counter = seen[print];
        block.id = MergeBlockId { print, counter };
        if (counter != UINT32_MAX)
            ++counter;
    }
}

}
