#pragma once
// The keys of a result's rows in their order, kept compactly. The background count of a search
// learns the key of every row; the rows themselves are read again, by key, when the user reaches
// them. The keys rise from row to row (the result is ordered by its key), so each one is kept as
// its distance from the one before, in as few bytes as that distance needs (one byte for keys up
// to 128 apart), with the whole key of every kStride-th row to start from: about a byte a row,
// however many rows the result has.
#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace auditra {

class ResultKeys {
public:
    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    void clear();

    // Adds the key of the next row; raises std::invalid_argument when it does not rise.
    void append(qint64 key);
    qint64 at(int position) const;
    // The keys of positions [first, first + count), in order, into `out` (replacing what it held).
    void copy(int first, int count, std::vector<qint64>& out) const;

    // The memory the keys take.
    std::size_t bytes() const;

private:
    static constexpr int kStride = 64;
    qint64 seek(int position, const quint8*& next) const;
    struct Mark {
        qint64 key;         // the key of the row that starts the stride
        std::size_t offset; // where the distances of the stride's next rows begin
    };

    std::vector<quint8> m_distances;
    std::vector<Mark> m_marks;
    qint64 m_last = 0;
    int m_size = 0;
};

} // namespace auditra
