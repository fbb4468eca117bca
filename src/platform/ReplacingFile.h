#pragma once
// A file written under a temporary name beside its target and renamed over it only once whole,
// so that a failed write leaves the earlier file as it was (what QSaveFile does). Unlike
// QSaveFile it writes only regular files: an existing target that is a device, a FIFO, a socket or
// a folder is refused and left alone, where a rename would have put a plain file in its place (a
// system's device node, when run as root). A symbolic link is followed to the regular file it
// names, which is replaced and the link kept. Failures carry the cause in the user's words
// (systemErrorText) as the device's errorString.
#include <QIODevice>
#include <QString>

namespace auditra {

class ReplacingFile : public QIODevice {
public:
    explicit ReplacingFile(const QString& path);
    ~ReplacingFile() override; // an uncommitted file is discarded
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Opens for writing; false, with errorString set, when the target is not a regular file or the
    // temporary file cannot be made.
    bool open(OpenMode mode) override;
    // Before open: the file is made readable and writable by its owner alone from its first byte,
    // whatever the mode of the file it replaces.
    void setOwnerOnly(bool on) { m_ownerOnly = on; }
    // Puts the written file in the target's place; false, with errorString set, on any failure of
    // the writes, of the flush to disk or of the rename (the target then stays as it was).
    bool commit();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(int errnum);
    bool failNotRegular();
    void discard();

    QString m_path;
    QByteArray m_target;    // the regular file replaced, its links followed
    QByteArray m_temporary; // beside the target
    int m_fd = -1;
    bool m_failed = false;
    bool m_ownerOnly = false;
};

} // namespace auditra
