/*
 * Checks that the test executable carries a version stamp that matches the
 * AUDITRA_EXPECTED_VERSION the build defines. The running process and a read of its file on disk
 * must agree on that stamp. Files with no stamp, a missing path and a cut-off ELF header all give
 * no version rather than a wrong one.
 */
#include "platform/FileVersion.h"

#include <QCoreApplication>
#include <QTemporaryFile>
#include <QTest>

using namespace auditra;

class TestFileVersion : public QObject {
    Q_OBJECT
private slots:
    void stampedExecutableCarriesTheProjectVersion()
    {
        const auto own = runningFileVersion();
        QVERIFY(own.has_value());
        QCOMPARE(versionText(*own), QStringLiteral(AUDITRA_EXPECTED_VERSION));
        // Reading the file by path must give the same version as the running process reports.
        const auto fromFile = readFileVersion(QCoreApplication::applicationFilePath());
        QVERIFY(fromFile.has_value());
        QCOMPARE(*fromFile, *own);
    }

    void filesWithoutAStampHaveNoVersion()
    {
        QVERIFY(!readFileVersion(QStringLiteral("/bin/sh")).has_value()); // an ELF file without one
        QVERIFY(!readFileVersion(QStringLiteral("/no/such/file")).has_value());
        QTemporaryFile truncated;
        QVERIFY(truncated.open());
        QFile self(QCoreApplication::applicationFilePath());
        QVERIFY(self.open(QIODevice::ReadOnly));
        truncated.write(self.read(100)); // an ELF header whose section table is missing
        truncated.flush();
        // A file holding only the first 100 bytes of an ELF file must give no version.
        QVERIFY(!readFileVersion(truncated.fileName()).has_value());
    }
};

QTEST_GUILESS_MAIN(TestFileVersion)
#include "tst_file_version.moc"
