#pragma once
// The follow mode's checkpoint file: the key (PK_LOG_DB) up to which the audit trail has been
// written out, a decimal number alone on one line. It is replaced whole or not at all: written
// under a temporary name beside it, flushed to disk and renamed over it.
#include <QString>

#include <optional>

namespace auditra {

class FollowCheckpoint {
public:
    explicit FollowCheckpoint(QString path) : m_path(std::move(path)) {}

    // The key the file holds; none when there is no file yet. Raises Exception when the file
    // cannot be read or holds anything but a key, which is left for the user to look at.
    std::optional<qint64> read() const;
    // Raises Exception when the file could not be written: to know it before any record goes out.
    void checkWritable() const;
    // Raises Exception when the file cannot be written; the earlier one then stays as it was.
    void write(qint64 key) const;

private:
    QString m_path;
};

} // namespace auditra
