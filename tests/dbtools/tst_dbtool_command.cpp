// auditra-dbtool as an administrator runs it: exit statuses, progress on standard output, error
// texts on standard error.
#include "data/fb/Intercept.h"
#include "dbtools/DbToolCommand.h"
#include "support/Isql.h"
#include "support/OtherProgram.h"
#include "support/SilentServer.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

using namespace auditra;

namespace {

// Result of one run of the tool: its exit code, and its standard output and standard error each
// decoded as UTF-8. A run that does not end within two minutes has status -1 and "timed out" as
// its error text, a value the tool's own statuses 0, 1 and 2 cannot take.
struct Run {
    int status;
    QString out;
    QString err;
};

// Copies the caller's environment and points AUDITRA_DEPLOY at a settings file, by default the
// suite's tests/deploy.ini. Tests that need a bad settings file, or a private FIREBIRD_LOCK
// folder, start from its result and change it.
QProcessEnvironment dbtoolEnvironment(const QString& deploy = test::sourceDir() + QStringLiteral("/tests/deploy.ini"))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("AUDITRA_DEPLOY"), deploy);
    return environment;
}

// Starts the tool, waits for it to end on its own, and only then reads both streams. When a folder
// is given it becomes the working directory, so relative file names in the arguments resolve
// there. Tests that must signal the process while it runs use QProcess directly instead.
Run dbtool(const QStringList& arguments, const QString& folder = {},
           const QProcessEnvironment& environment = dbtoolEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // An empty folder leaves the child in the test's own working directory.
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    // AUDITRA_DBTOOL has to expand to a string literal, because QStringLiteral only accepts a
    // literal; it holds the path of the tool under test.
    process.start(QStringLiteral(AUDITRA_DBTOOL), arguments);
    // The wait is 120000 ms. On a time-out nothing is read, and the QProcess destructor ends the
    // child.
    if (!process.waitForFinished(120000))
        return {-1, {}, QStringLiteral("timed out")};
    // No channel mode is set, so standard output and standard error stay apart and each can be
    // checked on its own.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A file of the scratch folder the server reads and writes, removed at the end.
class ScratchFile {
public:
    // Each name is a fresh UUID under /tmp/auditra-tests/, so parallel runs and reruns get
    // separate files. The file itself exists only after write.
    explicit ScratchFile(const QString& suffix)
        : m_path(QStringLiteral("/tmp/auditra-tests/") + QUuid::createUuid().toString(QUuid::Id128) + suffix)
    {
    }
    // Runs however the test ends, including the early return a failed QCOMPARE makes, so scratch
    // files do not pile up.
    ~ScratchFile() { QFile::remove(m_path); }
    // Copying is forbidden so that exactly one object removes the path.
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const QString& path() const { return m_path; }
    // Returns true only when the open, the full write and the extra world-read bit all succeed.
    // The read bit lets the server process open the backup even when it runs under another
    // account.
    bool write(const QByteArray& bytes) const
    {
        QFile file(m_path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
            && file.setPermissions(file.permissions() | QFile::ReadOther);
    }

private:
    QString m_path;
};

// A file that cannot be opened yields an empty array, which the caller's size check then rejects.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString serverLocation(const test::TestDatabase& db)
{
    return QStringLiteral("127.0.0.1/3050:") + db.filePath();
}

// What a restore left beside its target: nothing, once it is over.
QStringList besideTarget(const test::TestDatabase& db)
{
    // A target of /tmp/x/a.fdb lists the entries in /tmp/x whose names match .a.fdb.restore-*.
    // Hidden is required because these names start with a dot, and System also lists sockets and
    // FIFOs.
    const QFileInfo target(db.filePath());
    return QDir(target.absolutePath(), QStringLiteral(".") + target.fileName() + QStringLiteral(".restore-*"),
                QDir::NoSort, QDir::AllEntries | QDir::Hidden | QDir::System)
        .entryList();
}

} // namespace

class TestDbtoolCommand : public QObject {
    Q_OBJECT

private slots:
    // host:path gains the default port after the host (srv:C:\dados\V.FDB becomes
    // srv/3050:C:\dados\V.FDB). A text that already has a port, or has no host, is returned
    // unchanged, so the drive letter in C:\dados\V.FDB is not taken for a host.
    void location_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("location");
        QTest::newRow("host and path") << "127.0.0.1:/srv/VEXO2025.FDB"
                                       << "127.0.0.1/3050:/srv/VEXO2025.FDB";
        QTest::newRow("host and Windows path") << "srv:C:\\dados\\V.FDB"
                                               << "srv/3050:C:\\dados\\V.FDB";
        QTest::newRow("port given") << "srv/3051:/x.fdb"
                                    << "srv/3051:/x.fdb";
        QTest::newRow("Windows path") << "C:\\dados\\V.FDB"
                                      << "C:\\dados\\V.FDB";
        QTest::newRow("local path") << "/srv/V.FDB"
                                    << "/srv/V.FDB";
    }
    void location()
    {
        QFETCH(QString, connection);
        QFETCH(QString, location);
        QCOMPARE(dbtools::locationFromConnectionString(connection), location);
    }

    // Each row is a misuse that the tool must reject with the usage status. The two rows for a
    // server on another machine cover --replace and a relative backup name, neither of which can
    // be honoured when the server's file system is not the caller's.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no command") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"vacuum"};
        QTest::newRow("missing file") << QStringList{"backup"};
        QTest::newRow("option of another command") << QStringList{"sweep", "--page-size", "4096"};
        QTest::newRow("bad number") << QStringList{"script", "x.sql", "--number", "x"};
        QTest::newRow("unknown option") << QStringList{"versions", "--password", "x"};
        QTest::newRow("replace with another command") << QStringList{"sweep", "--replace"};
        QTest::newRow("blank file") << QStringList{"backup", " "};
        QTest::newRow("replace on another machine's server")
            << QStringList{"--database", "srv/3050:/dados/V.FDB", "restore", "/backup/V.fbk", "--replace"};
        QTest::newRow("relative file on another machine's server")
            << QStringList{"--database", "srv:/dados/V.FDB", "backup", "V.fbk"};
        QTest::newRow("page size not a number") << QStringList{"restore", "/b.fbk", "--page-size", "x"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const Run run = dbtool(arguments);
        // Status 2 marks a usage error, kept apart from status 1, which the other tests expect
        // when the command itself fails.
        QCOMPARE(run.status, 2);
        QVERIFY(!run.err.isEmpty());
    }

    void helpIsPrinted()
    {
        // Help goes to standard output with status 0 and leaves standard error empty.
        const Run run = dbtool({"--help"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains(QStringLiteral("restore FILE")));
        QVERIFY(run.err.isEmpty());
    }

    // A FIFO once held the command for ever, a link to /dev/zero ate 2 GB and aborted it.
    void aScriptIsARegularFileOfBoundedSize_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("FIFO") << "fifo" << QString::fromUtf8("não é um arquivo comum");
        QTest::newRow("link to /dev/zero") << "zero" << QString::fromUtf8("não é um arquivo comum");
        QTest::newRow("folder") << "folder" << QString::fromUtf8("não é um arquivo comum");
        // The refusal text for a file that is too large differs from the one for a file that is
        // not regular. The check is therefore on size and not only on the kind of file.
        QTest::newRow("over 64 MiB") << "large" << QString::fromUtf8("tem mais de 64 MiB");
        QTest::newRow("missing") << "missing" << QString::fromUtf8("Não foi possível ler o script");
    }
    // Every kind is created at the same path, s.sql, and "missing" creates nothing there. The
    // database named does not exist, so a failed connection would also give status 1; only the
    // message check tells the script refusal apart from that.
    void aScriptIsARegularFileOfBoundedSize()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.sql"));
        const QByteArray name = QFile::encodeName(path);
        if (kind == QStringLiteral("fifo"))
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else if (kind == QStringLiteral("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == QStringLiteral("folder"))
            QVERIFY(QDir().mkdir(path));
        else if (kind == QStringLiteral("large")) { // sparse: no disk is spent on it
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // kMaxScriptSize + 1 is the smallest size that must be refused.
            QVERIFY(file.resize(dbtools::kMaxScriptSize + 1));
        }
        const Run run = dbtool({"--database", "127.0.0.1/3050:/tmp/auditra-tests/none.fdb", "script", path});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }

    // One transaction for the whole script: a script that commits or rolls back by itself, or
    // commits its definitions at once, would keep part of its work; it is refused before it runs.
    void aTransactionRefusesTheScriptsOwnCommit()
    {
        test::TestDatabase db;
        // The primary key makes the third line of the first script fail as a duplicate, so any row
        // that remains afterwards would have to come from its own COMMIT.
        db.runIsql(QStringLiteral("CREATE TABLE ITENS (ID INTEGER NOT NULL PRIMARY KEY);"));
        QTemporaryDir dir;
        QFile script(dir.filePath(QStringLiteral("s.sql")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("INSERT INTO ITENS VALUES (1);\nCOMMIT;\nINSERT INTO ITENS VALUES (1);\n");
        script.close();
        const Run run = dbtool({"--database", serverLocation(db), "script", script.fileName(), "--transaction"});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(QStringLiteral("linha 2")), qPrintable(run.err));
        QCOMPARE(db.queryValue(QStringLiteral("SELECT COUNT(*) FROM ITENS;")), QStringLiteral("0"));

        // The second script has no COMMIT but fails on its duplicate key with status 1. Neither
        // the table NOVA nor row 2 may remain, so the CREATE TABLE is undone together with the
        // inserts.
        script.open(QIODevice::WriteOnly | QIODevice::Truncate);
        script.write("CREATE TABLE NOVA (ID INTEGER);\nINSERT INTO ITENS VALUES (2);\nINSERT INTO ITENS VALUES (2);\n");
        script.close();
        QCOMPARE(dbtool({"--database", serverLocation(db), "script", script.fileName(), "--transaction"}).status, 1);
        QCOMPARE(db.queryValue(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'NOVA';")),
                 QStringLiteral("0"));
        QCOMPARE(db.queryValue(QStringLiteral("SELECT COUNT(*) FROM ITENS;")), QStringLiteral("0"));
    }

    // The form VEXO.INI and every Firebird tool use, host:path, reaches the same server.
    void theSuitesConnectionTextWorksForEveryCommand_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("versions") << QStringList{"versions"};
        QTest::newRow("sweep") << QStringList{"sweep"};
        QTest::newRow("server-folder") << QStringList{"server-folder"};
        QTest::newRow("processes") << QStringList{"processes"};
        QTest::newRow("stats") << QStringList{"stats"};
        QTest::newRow("ensure-user") << QStringList{"ensure-user"};
    }
    void theSuitesConnectionTextWorksForEveryCommand()
    {
        QFETCH(QStringList, command);
        test::TestDatabase db;
        // The text is "localhost:" plus the path, the host:path form with no port, and each
        // command in the table is run with it.
        const Run run = dbtool(QStringList{"--database", QStringLiteral("localhost:") + db.filePath()} + command);
        QVERIFY2(run.status == 0, qPrintable(run.err));
    }

    // A relative name is the caller's folder when the server runs here, for backup and restore.
    void aRelativeFileIsTheCallersFolder()
    {
        test::TestDatabase db;
        db.runIsql(QStringLiteral("CREATE TABLE ITENS (ID INTEGER); INSERT INTO ITENS VALUES (7);"));
        QTemporaryDir dir;
        // In QFileDevice flags, 0x7777 sets every read, write and execute bit for owner, user,
        // group and other.
        QVERIFY(
            QFile::setPermissions(dir.path(), QFileDevice::Permissions::fromInt(0x7777))); // the server writes there
        Run run = dbtool({"--database", QStringLiteral("127.0.0.1:") + db.filePath(), "backup", "rel.fbk"}, dir.path());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("rel.fbk"))).size() > 0);

        // The restore goes to a new path, so it needs no --replace. No TestDatabase owns this
        // file, which is why the test drops the database and removes the file itself.
        const QString restored = QStringLiteral("/tmp/auditra-tests/") + QUuid::createUuid().toString(QUuid::Id128)
            + QStringLiteral(".fdb");
        run = dbtool({"--database", QStringLiteral("127.0.0.1:") + restored, "restore", "rel.fbk"}, dir.path());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        test::Isql isql(db.user(), db.password());
        // Reading the row back through isql shows that the restored database holds the source's
        // value 7.
        QCOMPARE(
            isql.run(QStringLiteral("127.0.0.1:") + restored, QStringLiteral("SET HEADING OFF; SELECT ID FROM ITENS;"))
                .trimmed(),
            QStringLiteral("7"));
        isql.run(QStringLiteral("127.0.0.1:") + restored, QStringLiteral("DROP DATABASE;"));
        QFile::remove(restored);
    }

    // The restore once dropped the database before it read the backup, and a cut backup restored
    // half of itself with exit status 0. Whatever the backup, a failure leaves the old rows.
    void aRestoreNeverDestroysTheDatabase_data()
    {
        // backup chooses how the given file is built, status is what the restore with --replace
        // must return, and rows is the ITENS count afterwards: the target's old 50 rows after a
        // failure, the source's 3 after a whole backup.
        QTest::addColumn<QString>("backup");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("rows");
        QTest::newRow("cut in its data") << "cut" << 1 << "50";
        QTest::newRow("cut in its header") << "head" << 1 << "50";
        QTest::newRow("random bytes") << "random" << 1 << "50";
        QTest::newRow("whole") << "good" << 0 << "3";
    }
    void aRestoreNeverDestroysTheDatabase()
    {
        QFETCH(QString, backup);
        QFETCH(int, status);
        QFETCH(QString, rows);
        test::TestDatabase source;
        // Besides 3 rows of 200 characters, one LOG_DB row of 3000 characters is added for each
        // row of RDB$FIELDS. This bulks up the backup, so the cut at two thirds falls well inside
        // its data.
        source.runIsql(
            QStringLiteral("CREATE TABLE ITENS (ID INTEGER, TEXTO VARCHAR(200)); "
                           "INSERT INTO ITENS SELECT FIRST 3 RDB$RELATION_ID, RPAD('', 200, 'x') FROM RDB$RELATIONS;"
                           "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) "
                           "SELECT -1, 1, '2024-03-05', '08:30:00', 'ANA', 'SQL', RPAD('x', 3000, 'y') "
                           "FROM RDB$FIELDS;"));
        const ScratchFile good(QStringLiteral(".fbk"));
        QCOMPARE(dbtool({"--database", serverLocation(source), "backup", good.path()}).status, 0);
        const QByteArray whole = contentOf(good.path());
        // Over 100000 bytes, a cut at 4096 keeps only the start of the file, while a cut at two
        // thirds keeps most of its data.
        QVERIFY(whole.size() > 100000);
        const ScratchFile given(QStringLiteral(".fbk"));
        if (backup == QStringLiteral("cut"))
            QVERIFY(given.write(whole.left(whole.size() * 2 / 3)));
        else if (backup == QStringLiteral("head"))
            QVERIFY(given.write(whole.left(4096)));
        else if (backup == QStringLiteral("random")) {
            // 256 KiB of noise. The fixed seed 31 makes every run see the same bytes, and
            // fillRange counts in quint32 words, so noise.size() / 4 = 65536 words fill the buffer
            // exactly.
            QByteArray noise(qsizetype{256} * 1024, '\0');
            QRandomGenerator(31).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
            QVERIFY(given.write(noise));
        } else
            QVERIFY(given.write(whole));

        test::TestDatabase target;
        // 50 rows with the text 'antiga' stand for the data that a failed restore must leave
        // untouched.
        target.runIsql(QStringLiteral("CREATE TABLE ITENS (ID INTEGER, TEXTO VARCHAR(200)); "
                                      "INSERT INTO ITENS SELECT FIRST 50 1, 'antiga' FROM RDB$FIELDS;"));
        // Without --replace an existing database is refused whatever the backup.
        Run run = dbtool({"--database", serverLocation(target), "restore", given.path()});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("--replace")), qPrintable(run.err));

        // The same file with --replace. Here the outcome depends on the backup, and the row count
        // shows whether the old data survived.
        run = dbtool({"--database", serverLocation(target), "restore", given.path(), "--replace"});
        QVERIFY2(run.status == status, qPrintable(run.err));
        // A failed restore must explain itself on standard error, not only through its status.
        if (status != 0)
            QVERIFY(!run.err.isEmpty());
        QCOMPARE(target.queryValue(QStringLiteral("SELECT COUNT(*) FROM ITENS;")), rows);
        // Whatever the outcome, no .restore-* file may be left beside the target.
        QCOMPARE(besideTarget(target), QStringList());
    }

    // A database in use is not replaced: the server refuses to shut it down.
    void aDatabaseInUseIsNotReplaced()
    {
        test::TestDatabase source;
        const ScratchFile backup(QStringLiteral(".fbk"));
        QCOMPARE(dbtool({"--database", serverLocation(source), "backup", backup.path()}).status, 0);
        test::TestDatabase target;
        target.runIsql(QStringLiteral("CREATE TABLE ITENS (ID INTEGER); INSERT INTO ITENS VALUES (1);"));
        Run run;
        {
            // The restore runs inside this block, while user exists, so the target is in use
            // during it. The block closes before the checks look at the database.
            const test::OtherProgram user(serverLocation(target), target.user(), target.password(),
                                          QStringLiteral("C:\\VEXO_8\\VEXO8.EXE"));
            run = dbtool({"--database", serverLocation(target), "restore", backup.path(), "--replace"});
        }
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("em uso")), qPrintable(run.err));
        // The single old row is still there, so the refused restore did not touch the data.
        QCOMPARE(target.queryValue(QStringLiteral("SELECT COUNT(*) FROM ITENS;")), QStringLiteral("1"));
        QCOMPARE(besideTarget(target), QStringList());
    }

    // A process name may hold terminal escapes and a carriage return: they are shown, not obeyed.
    void attachedProgramsShowTheirControlCharacters()
    {
        test::TestDatabase db;
        // The name holds a title-setting escape ended by BEL, a colour escape, and a carriage
        // return followed by text that would overwrite the start of the line on a terminal.
        const test::OtherProgram forged(serverLocation(db), db.user(), db.password(),
                                        QStringLiteral("\x1b]0;PWNED\a\x1b[31mX\rFAKE 10.0.0.99/ C:\\FAKE.EXE"));
        const Run run = dbtool({"--database", serverLocation(db), "processes"});
        QCOMPARE(run.status, 0);
        // Each control character is written as \x and two lowercase hex digits (ESC as \x1b, BEL
        // as \x07, CR as \x0d). Printable text, backslashes included, is copied as is, after the
        // attachment's address, a slash and a space.
        QCOMPARE(run.out, QStringLiteral("127.0.0.1/ \\x1b]0;PWNED\\x07\\x1b[31mX\\x0dFAKE 10.0.0.99/ C:\\FAKE.EXE\n"));
    }

    // Against a server that takes the connection and never answers, a signal ends any command at
    // once with the status of the signal, and nothing misleading on standard error.
    void aSignalEndsEveryCommand_data()
    {
        // The commands alternate between SIGTERM and SIGINT. SCRIPT and BACKUP are placeholders
        // that the test replaces with a real file.
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("signal");
        QTest::newRow("versions") << QStringList{"versions"} << SIGTERM;
        QTest::newRow("processes") << QStringList{"processes"} << SIGINT;
        QTest::newRow("script") << QStringList{"script", "SCRIPT"} << SIGTERM;
        QTest::newRow("sweep") << QStringList{"sweep"} << SIGTERM;
        QTest::newRow("stats") << QStringList{"stats"} << SIGINT;
        QTest::newRow("backup") << QStringList{"backup", "/tmp/auditra-tests/never.fbk"} << SIGTERM;
        QTest::newRow("restore") << QStringList{"restore", "BACKUP"} << SIGINT;
        QTest::newRow("ensure-user") << QStringList{"ensure-user"} << SIGTERM;
        QTest::newRow("server-folder") << QStringList{"server-folder"} << SIGINT;
    }
    void aSignalEndsEveryCommand()
    {
        QFETCH(QStringList, command);
        QFETCH(int, signal);
        test::SilentServer silent;
        QVERIFY(silent.port() != 0);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("INSERT INTO X VALUES (1);\n");
        file.close();
        // Both placeholders become the same one-line SQL file, so the commands that read a file
        // find one and go on to contact the server.
        command.replaceInStrings(QStringLiteral("SCRIPT"), file.fileName());
        command.replaceInStrings(QStringLiteral("BACKUP"), file.fileName());
        // The Firebird client's lock files of this run stay in a folder of the test's own.
        QProcessEnvironment environment = dbtoolEnvironment();
        // The lock folder is removed along with dir when the test ends.
        environment.insert(QStringLiteral("FIREBIRD_LOCK"), dir.path());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(
            QStringLiteral(AUDITRA_DBTOOL),
            QStringList{"--database", QStringLiteral("127.0.0.1/%1:%2/none.fdb").arg(silent.port()).arg(dir.path())}
                + command);
        // Waiting for the connection makes the signal arrive while the command waits on the
        // server, not during start-up.
        QVERIFY(silent.waitForConnection());
        ::kill(static_cast<pid_t>(process.processId()), signal);
        QVERIFY(process.waitForFinished(30000));
        // A normal exit with status 128 + signal means the tool handled the signal and ended on
        // its own terms: SIGTERM (15) gives 143, SIGINT (2) gives 130.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 128 + signal);
    }

    // A service that gets no answer gives up after the connect time-out, as the other commands do.
    void aServiceGivesUpOnASilentServer()
    {
        test::SilentServer silent;
        QTemporaryDir dir;
        QProcessEnvironment environment = dbtoolEnvironment();
        environment.insert(QStringLiteral("FIREBIRD_LOCK"), dir.path());
        const Run run = dbtool(
            {"--database", QStringLiteral("127.0.0.1/%1:/tmp/auditra-tests/none.fdb").arg(silent.port()), "sweep"}, {},
            environment);
        QCOMPARE(run.status, 1);
        // The whole of standard error is compared, so nothing else may be printed besides this one
        // line.
        QCOMPARE(run.err, QString::fromUtf8("O servidor de banco de dados não respondeu em 15 segundos.\n"));
    }

    // A settings file that must not be read (a FIFO would block, /dev/zero would never end, a huge
    // file would eat the memory) is refused with a message and status 1, not an abort.
    void aBadSettingsFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("2 MiB") << "large";
    }
    void aBadSettingsFileIsRefused()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString deploy = dir.filePath(QStringLiteral("deploy.ini"));
        if (kind == QStringLiteral("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(deploy).constData(), 0600), 0);
        else if (kind == QStringLiteral("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), deploy));
        else {
            QFile file(deploy);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 2 MiB of semicolons must still be refused. Only the size can be the reason, since
            // the FIFO and /dev/zero rows already cover the kinds of file.
            file.write(QByteArray(qsizetype{2} * 1024 * 1024, ';'));
        }
        // versions is the command used; the refusal has to come from reading the settings, with
        // status 1 and a message that names the settings file.
        const Run run = dbtool({"--database", "127.0.0.1/3050:/tmp/auditra-tests/none.fdb", "versions"}, {},
                               dbtoolEnvironment(deploy));
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QString::fromUtf8("O arquivo de configuração")), qPrintable(run.err));
    }

    void scriptVersionsAndBackup()
    {
        test::TestDatabase db;
        const QString location = QStringLiteral("127.0.0.1/3050:") + db.filePath();
        QTemporaryDir dir;
        QFile script(dir.filePath(QStringLiteral("s.sql")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script creates a table, inserts 1 twice, and ends with COMMIT; the second insert
        // breaks the primary key.
        script.write("CREATE TABLE ITENS (ID INTEGER NOT NULL PRIMARY KEY);\nINSERT INTO ITENS VALUES (1);\n"
                     "INSERT INTO ITENS VALUES (1);\nCOMMIT;\n");
        script.close();

        // Without --transaction the failure gives status 1 with the constraint in the error, yet
        // the table and the first row remain, so the count is 1.
        Run run = dbtool({"--database", location, "script", script.fileName(), "--number", "5"});
        QCOMPARE(run.status, 1);
        QVERIFY(run.err.contains(QStringLiteral("PRIMARY")));
        QCOMPARE(db.queryValue(QStringLiteral("SELECT COUNT(*) FROM ITENS;")), QStringLiteral("1"));

        run = dbtool({"--database", location, "versions"});
        QCOMPARE(run.status, 0);
        // The versions report is exactly six lines, one of them the ods_code FB30.
        QVERIFY2(run.out.contains(QStringLiteral("\nods_code: FB30\n")), qPrintable(run.out));
        QCOMPARE(run.out.count(u'\n'), 6);

        const QString backup = QStringLiteral("/tmp/auditra-tests/") + QFileInfo(db.filePath()).baseName()
            + QStringLiteral(".fbk");
        run = dbtool({"--database", location, "backup", backup});
        // The backup is removed before the checks, so a failed comparison leaves no file behind.
        QFile::remove(backup);
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.count(u'\n') > 5);
        // Backup progress must not show the connection's user name. The masking rule itself is
        // covered by progressMasking in the other test class.
        QVERIFY(!run.out.contains(QStringLiteral("QMTVEXO8")));

        // A backup file that does not exist makes the restore fail with status 1 and a message.
        run = dbtool({"--database", location, "restore", QStringLiteral("/tmp/auditra-tests/absent.fbk")});
        QCOMPARE(run.status, 1);
        QVERIFY(!run.err.isEmpty());
    }

    // The script's own attachment carries its audit session: the suite user it names, the
    // machine and program data, and logging switched off on request.
    void scriptAuditSession_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("log");
        // The --log-user value " O'Neil " is stored trimmed, with its apostrophe intact.
        // SESSION_LOG stays null unless --no-log sets it to N.
        QTest::newRow("named user") << QStringList{"--log-user", " O'Neil "} << "O'Neil"
                                    << "<null>";
        QTest::newRow("without logging") << QStringList{"--no-log"} << "<null>"
                                         << "N";
        QTest::newRow("both") << QStringList{"--no-log", "--log-user", "ANA"} << "ANA"
                              << "N";
    }
    void scriptAuditSession()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, user);
        QFETCH(QString, log);
        test::TestDatabase db;
        db.runIsql(QStringLiteral("CREATE TABLE SESSAO (NOME VARCHAR(40), VALOR VARCHAR(255));"));
        const QStringList names = {"SESSION_WEB",          "SESSION_PROCESSO_CAM", "SESSION_PROCESSO_NOME",
                                   "SESSION_PROCESSO_VRS", "SESSION_COMPUTADOR",   "SESSION_TIPOCNX",
                                   "SESSION_USER_SO",      "SESSION_CONECTADO_FB", "SESSION_USER",
                                   "SESSION_LOG"};
        // Each script line copies one USER_SESSION variable into SESSAO. The values are read in
        // the tool's own attachment, so they show what that attachment set.
        QByteArray text;
        for (const QString& name : names)
            text += QStringLiteral(
                        "INSERT INTO SESSAO SELECT '%1', RDB$GET_CONTEXT('USER_SESSION', '%1') FROM RDB$DATABASE;\n")
                        .arg(name)
                        .toUtf8();
        QTemporaryDir dir;
        QFile script(dir.filePath(QStringLiteral("s.sql")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(text);
        script.close();

        const Run run = dbtool(
            QStringList{"--database", QStringLiteral("127.0.0.1/3050:") + db.filePath(), "script", script.fileName()}
            + options);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // COALESCE turns NULL into the text <null>, so an unset variable can be compared as a
        // string.
        const auto value = [&db](const QString& name) {
            return db.queryValue(
                QStringLiteral("SELECT COALESCE(VALOR, '<null>') FROM SESSAO WHERE NOME = '%1';").arg(name));
        };
        QCOMPARE(value(QStringLiteral("SESSION_USER")), user);
        QCOMPARE(value(QStringLiteral("SESSION_LOG")), log);
        QCOMPARE(value(QStringLiteral("SESSION_WEB")), QStringLiteral("N"));
        QCOMPARE(value(QStringLiteral("SESSION_PROCESSO_NOME")), QStringLiteral("auditra-dbtool"));
        QVERIFY(value(QStringLiteral("SESSION_PROCESSO_CAM")).endsWith(QStringLiteral("/auditra-dbtool")));
        // The suite's server is expected to be a 3.x Firebird.
        QVERIFY(value(QStringLiteral("SESSION_CONECTADO_FB")).contains(QStringLiteral("3.")));
        // names.mid(3, 5) is the five names from SESSION_PROCESSO_VRS to SESSION_CONECTADO_FB, the
        // ones whose values depend on the machine; the test only requires that they are set.
        for (const QString& name : names.mid(3, 5))
            QVERIFY2(value(name) != QStringLiteral("<null>"), qPrintable(name));
    }
};

// Uses QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestDbtoolCommand)
#include "tst_dbtool_command.moc"
