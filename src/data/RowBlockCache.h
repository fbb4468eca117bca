#pragma once
// The rows of a large result that are held at a time: blocks of kBlockRows consecutive positions,
// at most `capacity` of them; when another comes, the block used least recently goes. A block
// comes whole or in pieces from the count of the result, or is read again by the keys of its
// positions: then each record found is placed at the position of its key, and a position whose key
// was not found (its record deleted since it was counted) holds no row and reads as gone, so that
// no position ever shows another record. A position whose block is not held is remembered as
// wanted, the most recent first, so that the reader fetches what the user looks at now.
#include "data/fb/Fields.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

namespace auditra {

class RowBlockCache {
public:
    static constexpr int kBlockRows = 256;

    explicit RowBlockCache(int capacity);
    int capacity() const { return m_capacity; }
    void setCapacity(int blocks); // drops the blocks beyond it
    int blockCount() const { return int(m_blocks.size()); }
    void clear();

    static int blockOf(int position) { return position / kBlockRows; }

    // Where the row of a position is. Missing: its block is not held, or not that far; the block
    // is then wanted.
    enum class Lookup { Held, Gone, Missing };
    struct Place {
        const fb::RowStore* rows = nullptr;
        int row = -1;
    };
    Lookup find(int position, Place& place);
    // The same without marking anything as used or wanted.
    Lookup peek(int position) const;

    // Rows as the count fetched them, for positions [position, position + rows.size()), all in one
    // block: they start the block, or extend it when it ends at `position`; otherwise they are
    // dropped (the block went meanwhile, and will be read when wanted).
    void addCounted(int position, fb::RowStore&& rows);
    // A block read again: `keys` are the keys of its positions from its first one on, `rows` the
    // records found in their key range, in key order, with their key in `keyColumn`.
    void addRead(int block, fb::RowStore&& rows, int keyColumn, const std::vector<qint64>& keys);

    // The block to read next for a result of `count` rows: the most recently wanted one that is
    // not held whole. `beside`: it is wanted only as the neighbour of one read before.
    struct Wanted {
        int block;
        bool beside;
    };
    std::optional<Wanted> nextWanted(int count);
    // The blocks on either side of `block` are wanted too, after those wanted now: the user is
    // likely to move on to them.
    void wantBeside(int block, int count);

    // The memory the held rows take.
    std::size_t bytes() const;

private:
    static constexpr std::size_t kWanted = 6;

    struct Block {
        fb::RowStore rows;
        std::vector<int> rowAt; // each position's row in `rows`, -1 for gone; empty: the same index
        int positions = 0;      // positions held, from the block's first
        quint64 used = 0;
    };

    bool heldWhole(int block, int count) const;
    void want(int block, bool first);
    void evictBeyondCapacity(int keep);

    int m_capacity;
    std::unordered_map<int, Block> m_blocks;
    std::deque<Wanted> m_wanted; // most urgent first
    quint64 m_clock = 0;
};

} // namespace auditra
