/*
 * Checks DeploySettings, which reads a [deploy] section from an INI-style file into string
 * accessors. Each test writes its file into one temporary folder shared by the whole class.
 * cleanup clears AUDITRA_DEPLOY and the process-wide instance, so a file chosen in one test cannot
 * leak into the next. The parser rows settle how quotes, comments, case and repeated keys are
 * read. The refusal rows settle which paths fromFile rejects with EConfigFile.
 */
#include "config/ConfigFile.h"
#include "config/DeploySettings.h"
#include "support/CaseCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using auditra::DeploySettings;

class TestDeploySettings : public QObject {
    Q_OBJECT

private:
    // One folder for the whole object; each writeSettings call truncates and reuses the same
    // deploy.ini inside it.
    QTemporaryDir m_folder;

    // A failed or short write stops the whole run with qFatal rather than letting a test read a
    // half-written file.
    QString writeSettings(const QByteArray& content) const
    {
        QString path = m_folder.filePath(QStringLiteral("deploy.ini"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            qFatal("cannot write the settings file");
        return path;
    }

    static QString testSettingsPath()
    {
        // If AUDITRA_SOURCE_DIR is unset the result is just /tests/deploy.ini.
        return qEnvironmentVariable("AUDITRA_SOURCE_DIR") + QStringLiteral("/tests/deploy.ini");
    }

private slots:
    // QTest calls cleanup after every test function, so each starts with no AUDITRA_DEPLOY and no
    // cached instance.
    void cleanup()
    {
        qunsetenv("AUDITRA_DEPLOY");
        DeploySettings::resetInstance();
    }

    // An unquoted value is trimmed and keeps ; and #. A quoted one runs from the first to the last
    // quote and keeps its inner blanks, while a lone quote stays as written. Section and key names
    // ignore case, the first of repeated keys wins, and whole lines starting with ; or # are
    // comments.
    void readsValuesLiterallyBetweenQuotes_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quoted ; = #") << QByteArray("[deploy]\nhandshake_key = \"a;b=c#d\"\n")
                                      << QStringLiteral("a;b=c#d");
        QTest::newRow("unquoted, trimmed")
            << QByteArray("[deploy]\r\nhandshake_key =  plain value \r\n") << QStringLiteral("plain value");
        QTest::newRow("unquoted ; is no comment")
            << QByteArray("[deploy]\nhandshake_key=a;b#c\n") << QStringLiteral("a;b#c");
        QTest::newRow("blanks inside quotes kept")
            << QByteArray("[deploy]\nhandshake_key = \"  x  \"\n") << QStringLiteral("  x  ");
        QTest::newRow("first to last quote")
            << QByteArray("[deploy]\nhandshake_key = \"a\"b\"\n") << QStringLiteral("a\"b");
        QTest::newRow("lone quote") << QByteArray("[deploy]\nhandshake_key = \"\n") << QStringLiteral("\"");
        QTest::newRow("empty quotes") << QByteArray("[deploy]\nhandshake_key = \"\"\n") << QString();
        QTest::newRow("names in other case") << QByteArray("[Deploy]\nHANDSHAKE_KEY=k\n") << QStringLiteral("k");
        QTest::newRow("first line of a key wins")
            << QByteArray("[deploy]\nhandshake_key=1\nhandshake_key=2\n") << QStringLiteral("1");
        QTest::newRow("commented out") << QByteArray("[deploy]\n; handshake_key = x\n# handshake_key = y\n")
                                       << QString();
        QTest::newRow("other section") << QByteArray("[other]\nhandshake_key = x\n[deploy]\n") << QString();
        QTest::newRow("no section") << QByteArray("handshake_key = x\n") << QString();
    }

    void readsValuesLiterallyBetweenQuotes()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QCOMPARE(DeploySettings::fromFile(writeSettings(content)).handshakeKey(), expected);
    }

    void missingFileGivesEmptyValues()
    {
        const DeploySettings settings = DeploySettings::fromFile(m_folder.filePath(QStringLiteral("missing.ini")));
        QVERIFY(settings.dbPassword().isEmpty());
        QVERIFY(settings.makerDomain().isEmpty());
    }

    // A FIFO would block the opening forever and /dev/zero would never end: only a regular file
    // of sane size is read.
    void refusesWhatIsNoSettingsFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
        QTest::newRow("over 1 MiB") << QStringLiteral("large");
    }
    // The large case appends 1 MiB of # after a valid key, so the file is still a proper settings
    // file and only its size makes fromFile refuse it.
    void refusesWhatIsNoSettingsFile()
    {
        QFETCH(QString, kind);
        const QString path = m_folder.filePath(QStringLiteral("refused-") + kind + QStringLiteral(".ini"));
        if (kind == QStringLiteral("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QStringLiteral("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else
            QCOMPARE(QFile::rename(
                         writeSettings("[deploy]\nhandshake_key=k\n" + QByteArray(qsizetype{1024} * 1024, '#')), path),
                     true);
        QVERIFY_THROWS_EXCEPTION(auditra::EConfigFile, DeploySettings::fromFile(path));
    }

    // Key n holds the text n, so an accessor wired to the wrong key shows up as a mismatch
    // labelled with its index.
    void everyKeyHasItsAccessor()
    {
        const DeploySettings settings = DeploySettings::fromFile(writeSettings(
            QByteArrayLiteral("[deploy]\ndb_password=1\nviewer_key=2\nhandshake_key=3\nhandshake_authenticator=4\n"
                              "admin_password=5\nmaker_domain=6\nanalytics_property_id=7\nanalytics_endpoint=8\n"
                              "support_name=9\nsupport_email=10\nother_module_windows=11\n")));
        const QStringList values = {settings.dbPassword(),          settings.viewerKey(),
                                    settings.handshakeKey(),        settings.handshakeAuthenticator(),
                                    settings.adminPassword(),       settings.makerDomain(),
                                    settings.analyticsPropertyId(), settings.analyticsEndpoint(),
                                    settings.supportName(),         settings.supportEmail(),
                                    settings.otherModuleWindows()};
        for (qsizetype index = 0; index < values.size(); ++index)
            CASE_COMPARE(QString("value %1").arg(index + 1), values.at(index), QString::number(index + 1));
    }

    void processSettingsFollowTheChosenFile()
    {
        // useFile picks the file instance() will read; the key is compared inside QVERIFY rather
        // than QCOMPARE, so a failure prints no values.
        DeploySettings::useFile(testSettingsPath());
        const DeploySettings fromTests = DeploySettings::instance();
        QVERIFY(!fromTests.dbPassword().isEmpty());
        QVERIFY(fromTests.handshakeKey()
                == DeploySettings::fromFile(testSettingsPath()).handshakeKey()); // no secret in the output

        // AUDITRA_DEPLOY set after the first instance() is ignored until resetInstance, after
        // which instance() reads the file the variable names.
        qputenv("AUDITRA_DEPLOY", writeSettings(QByteArrayLiteral("[deploy]\nmaker_domain=ELSEWHERE\n")).toLocal8Bit());
        QCOMPARE(DeploySettings::instance().makerDomain(), fromTests.makerDomain()); // read once, kept

        DeploySettings::resetInstance();
        QCOMPARE(DeploySettings::instance().makerDomain(), QStringLiteral("ELSEWHERE"));
    }
};

QTEST_GUILESS_MAIN(TestDeploySettings)
#include "tst_deploy_settings.moc"
