// Writing a file that replaces another only once whole, and only when the other is a regular file.
#include "platform/ReplacingFile.h"
#include "platform/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace auditra;

namespace {

// A file that cannot be opened yields a marker text, so it never compares equal to expected
// contents, not even to empty ones.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The steps run in order and stop at the first failure: open, a full write, then commit. The error
// text is taken from the file whichever step failed.
bool save(const QString& path, const QByteArray& data, QString* error = nullptr)
{
    ReplacingFile file(path);
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    if (error)
        *error = file.errorString();
    return saved;
}

} // namespace

class TestReplacingFile : public QObject {
    Q_OBJECT
private slots:
    void regularFilesAreWrittenOrReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Log.xml");
        QVERIFY(save(path, "primeiro"));
        QVERIFY(save(path, "segundo"));
        QCOMPARE(contents(path), QByteArray("segundo"));
        // Hidden files are listed too, so no temporary file may be left beside the target after
        // either save.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Log.xml"});
    }

    void aLinkToARegularFileReplacesThatFileAndStays()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("real.xml");
        QVERIFY(save(target, "antigo"));
        const QString link = dir.filePath("Log.xml");
        QVERIFY(QFile::link(target, link));
        // Saving through the link must write the file it points to and keep the link itself in
        // place.
        QVERIFY(save(link, "novo"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(contents(target), QByteArray("novo"));
    }

    // Replacing such a node by a plain file once destroyed a device file of the system.
    void anythingButARegularFileIsRefusedAndLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("character device") << "device";
        QTest::newRow("folder") << "folder";
        QTest::newRow("link to a FIFO") << "link";
        QTest::newRow("dangling link") << "dangling";
    }
    void anythingButARegularFileIsRefusedAndLeftAlone()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("Log.xml");
        const QByteArray native = QFile::encodeName(path);
        const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
        // S_IFIFO is the expected type both for the FIFO row and for the link row, whose FIFO is
        // checked at its own path.
        mode_t expected = S_IFIFO;
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        } else if (kind == "device") {
            if (::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                QSKIP("making a device node needs privileges this run does not have");
            expected = S_IFCHR;
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("Log.xml"));
            expected = S_IFDIR;
        } else if (kind == "link") {
            QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
            QVERIFY(QFile::link(dir.filePath("fifo"), path));
        } else {
            // The link points at a name that does not exist, and the check at the end makes sure
            // saving did not create it through the link.
            QVERIFY(QFile::link(dir.filePath("nothing"), path));
            expected = S_IFLNK;
        }
        QString error;
        QVERIFY(!save(path, "x", &error));
        QCOMPARE(error, QStringLiteral("não é um arquivo comum"));
        struct stat info {};
        // lstat does not follow links, so for the link row the FIFO's own path is checked. For the
        // other rows it is the node at Log.xml itself.
        QCOMPARE(::lstat(kind == "link" ? fifo.constData() : native.constData(), &info), 0);
        QCOMPARE(info.st_mode & S_IFMT, expected);
        QVERIFY(!QFile::exists(dir.filePath("nothing")));
    }

    // A write the system refuses fails the file with the cause, and the earlier file stays.
    void aRefusedWriteKeepsTheEarlierFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Log.xml");
        QVERIFY(save(path, "anterior"));
        // SIGXFSZ is ignored so that writing past the size limit fails with EFBIG instead of
        // ending the test process.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        ::getrlimit(RLIMIT_FSIZE, &previous);
        // A 4096-byte soft limit is below the 8192 bytes saved below, and the hard limit stays as
        // it was, so the earlier soft limit can be restored.
        const rlimit small{4096, previous.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
        QString error;
        const bool saved = save(path, QByteArray(8192, 'x'), &error);
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(!saved);
        QCOMPARE(error, systemErrorText(EFBIG));
        QCOMPARE(contents(path), QByteArray("anterior"));
        // Besides the earlier content, no partly written temporary file may remain.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Log.xml"});
    }

    void theCausesAUserCanActOnAreNamedInPortuguese_data()
    {
        QTest::addColumn<int>("errnum");
        QTest::addColumn<QString>("text");
        QTest::newRow("full disk") << ENOSPC << "disco cheio";
        QTest::newRow("no permission") << EACCES << "sem permissão";
        // EPERM and EACCES give the same text.
        QTest::newRow("operation not permitted") << EPERM << "sem permissão";
        QTest::newRow("quota") << EDQUOT << "cota de disco esgotada";
        QTest::newRow("read-only disk") << EROFS << "disco somente para leitura";
    }
    void theCausesAUserCanActOnAreNamedInPortuguese()
    {
        QFETCH(int, errnum);
        QFETCH(QString, text);
        QCOMPARE(systemErrorText(errnum), text);
    }
};

QTEST_GUILESS_MAIN(TestReplacingFile)
#include "tst_replacing_file.moc"
