#include "data/RowBlockCache.h"

#include <algorithm>

namespace auditra {

// A capacity below 1 is raised to 1, so at least one block can always be held.
RowBlockCache::RowBlockCache(int capacity) : m_capacity(qMax(1, capacity)) {}

void RowBlockCache::setCapacity(int blocks)
{
    m_capacity = qMax(1, blocks);
    // -1 matches no block, so any block may go.
    evictBeyondCapacity(-1);
}

void RowBlockCache::clear()
{
    m_blocks.clear();
    m_wanted.clear();
}

RowBlockCache::Lookup RowBlockCache::find(int position, Place& place)
{
    const int block = blockOf(position);
    const int offset = position % kBlockRows;
    const auto held = m_blocks.find(block);
    // A block counted only part way (positions 100, offset 150) counts as missing and is moved to
    // the front of the wanted list.
    if (held == m_blocks.end() || offset >= held->second.positions) {
        want(block, true);
        return Lookup::Missing;
    }
    Block& b = held->second;
    // This stamp drives evictBeyondCapacity, which removes the smallest stamp first.
    b.used = ++m_clock;
    // For example, position 515 is block 2, offset 3; with an empty rowAt it is row 3 of the
    // block's rows.
    const int row = b.rowAt.empty() ? offset : b.rowAt[std::size_t(offset)];
    if (row < 0)
        return Lookup::Gone;
    place = {&b.rows, row};
    return Lookup::Held;
}

RowBlockCache::Lookup RowBlockCache::peek(int position) const
{
    const auto held = m_blocks.find(blockOf(position));
    const int offset = position % kBlockRows;
    if (held == m_blocks.end() || offset >= held->second.positions)
        return Lookup::Missing;
    const Block& b = held->second;
    return !b.rowAt.empty() && b.rowAt[std::size_t(offset)] < 0 ? Lookup::Gone : Lookup::Held;
}

void RowBlockCache::addCounted(int position, fb::RowStore&& rows)
{
    const int block = blockOf(position);
    const int offset = position % kBlockRows;
    Q_ASSERT(offset + rows.size() <= kBlockRows);
    const auto held = m_blocks.find(block);
    // Rows starting at a block's first position replace whatever the block held before.
    if (offset == 0) {
        Block& b = m_blocks[block];
        b.rows = rows.compacted();
        b.rowAt.clear();
        b.positions = rows.size();
        b.used = ++m_clock;
        evictBeyondCapacity(block);
        return;
    }
    // Rows are appended only to a counted block that ends exactly at `position`; a re-read block,
    // a gap or a missing block drops them.
    if (held == m_blocks.end() || held->second.positions != offset || !held->second.rowAt.empty())
        return;
    Block& b = held->second;
    b.rows.append(std::move(rows));
    b.rows = b.rows.compacted();
    b.positions = b.rows.size();
}

void RowBlockCache::addRead(int block, fb::RowStore&& rows, int keyColumn, const std::vector<qint64>& keys)
{
    Block b;
    b.positions = int(keys.size());
    // Each position starts as gone until its key is matched.
    b.rowAt.assign(keys.size(), -1);
    bool inPlace = true;
    int row = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Records of the range that were not counted (changed since) are passed over.
        while (row < rows.size() && rows.value(row, keyColumn).toLongLong() < keys[i]) {
            ++row;
            inPlace = false;
        }
        if (row < rows.size() && rows.value(row, keyColumn).toLongLong() == keys[i])
            b.rowAt[i] = row++;
        else
            inPlace = false;
    }
    // When each key matched the row of its own index, the map is the identity and is dropped to
    // save memory.
    if (inPlace)
        b.rowAt.clear();
    b.rows = rows.compacted();
    b.used = ++m_clock;
    m_blocks[block] = std::move(b);
    // The block just added is protected, so it is never the one evicted.
    evictBeyondCapacity(block);
}

bool RowBlockCache::heldWhole(int block, int count) const
{
    const auto held = m_blocks.find(block);
    // A block is whole when it holds the rest of the result up to kBlockRows; with count 600,
    // block 2 needs only 88 positions.
    return held != m_blocks.end() && held->second.positions >= qMin(kBlockRows, count - block * kBlockRows);
}

std::optional<RowBlockCache::Wanted> RowBlockCache::nextWanted(int count)
{
    while (!m_wanted.empty()) {
        const Wanted wanted = m_wanted.front();
        m_wanted.pop_front();
        // Entries beyond the result or already held whole are discarded as they are met.
        if (wanted.block * kBlockRows < count && !heldWhole(wanted.block, count))
            return wanted;
    }
    return std::nullopt;
}

void RowBlockCache::wantBeside(int block, int count)
{
    // Neighbours go to the back of the list, marked beside, behind the blocks the user asked for.
    for (const int beside : {block + 1, block - 1})
        if (beside >= 0 && beside * kBlockRows < count && !heldWhole(beside, count))
            want(beside, false);
}

void RowBlockCache::want(int block, bool first)
{
    const auto listed = std::find_if(m_wanted.begin(), m_wanted.end(),
                                     [block](const Wanted& w) { return w.block == block; });
    // A listed block stays where it is for a neighbour request; a direct request moves it to the
    // front.
    if (listed != m_wanted.end()) {
        if (!first)
            return; // already wanted at least as much
        m_wanted.erase(listed);
    }
    if (first)
        m_wanted.push_front({block, false});
    else
        m_wanted.push_back({block, true});
    // At most kWanted entries are kept, and the least urgent one at the back is dropped.
    if (m_wanted.size() > kWanted)
        m_wanted.pop_back();
}

void RowBlockCache::evictBeyondCapacity(int keep)
{
    while (int(m_blocks.size()) > m_capacity) {
        auto oldest = m_blocks.end();
        // This is a linear scan for the smallest stamp that skips `keep`.
        for (auto b = m_blocks.begin(); b != m_blocks.end(); ++b)
            if (b->first != keep && (oldest == m_blocks.end() || b->second.used < oldest->second.used))
                oldest = b;
        m_blocks.erase(oldest);
    }
}

std::size_t RowBlockCache::bytes() const
{
    std::size_t total = 0;
    for (const auto& [block, b] : m_blocks)
        total += b.rows.bytes() + b.rowAt.capacity() * sizeof(int);
    return total;
}

} // namespace auditra
