// auditra-search as a script sees it: its outputs and exit statuses.
#include "SuiteInstallation.h"
#include "app/cli/SearchCommand.h"
#include "core/Win1252.h"
#include "support/SilentServer.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <csignal>
#include <limits>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace auditra;

namespace {

// Unlike SearchRun, the output is decoded from UTF-8 so tests compare it with QStrings. Status -1
// with "timed out" marks a run that did not end within a minute.
struct Run {
    int status;
    QString out;
    QString err;
};

// Standard output goes to outputFile when one is given.
Run search(const QStringList& args, const QString& outputFile = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("AUDITRA_DEPLOY", test::sourceDir() + "/tests/deploy.ini");
    env.insert("LC_ALL", "C.UTF-8"); // the system's own error texts in English
    p.setProcessEnvironment(env);
    // Without a file, the output comes back in out. With one, out stays empty and only err and the
    // status can be checked.
    if (!outputFile.isEmpty())
        p.setStandardOutputFile(outputFile);
    p.start(QStringLiteral(AUDITRA_SEARCH_BINARY), args);
    if (!p.waitForFinished(60000))
        return {-1, {}, QStringLiteral("timed out")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// Each slot starts the program, either through search() or through its own QProcess, and checks
// its status, standard output and standard error. Slots that need rows build their own
// SuiteInstallation and insert the rows into its database first.
class TestSearchCommand : public QObject {
    Q_OBJECT
private slots:
    void sqlNeedsNoDatabase_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // The expected text is compared exactly, including the doubled spaces the program leaves
        // around each condition. No database is opened for --sql.
        const QString select = "SELECT ID, DATA, HORA, USUARIO, ACAO, TABELA, CAMINHOARQ, NOMEARQ, VERSAOARQ, WEB, "
                               "PK_LOG_DB, DB, CPF, LOG FROM LOG_DB  WHERE ";
        // --hora-final 23:59 becomes HORA <= '23:59:59', the last second of that minute.
        // --entidade 5 adds DB = 5, since with --sql no database is read and the entity column is
        // taken to exist.
        QTest::newRow("entity assumed with structure")
            << QStringList{"--sql", "--hora-final", "23:59", "--entidade", "5"} << 0
            << select + "(HORA <= '23:59:59')   AND DB = 5   ORDER BY PK_LOG_DB\n"
            << "";
        // The quote in it's is doubled to 'it''s' inside the literal, and Exato gives a LIKE on
        // the content with nothing added.
        QTest::newRow("no entity") << QStringList{"--sql", "--modo", "Exato", "--conteudo", "it's"} << 0
                                   << select + "(LOG LIKE 'it''s')   ORDER BY PK_LOG_DB\n"
                                   << "";
        // --sql alone has no criterion. The refusal goes to standard error with status 2, and
        // standard output stays empty.
        QTest::newRow("nothing to search") << QStringList{"--sql"} << 2 << ""
                                           << "Informe algum parâmetro para a pesquisa!\n";
        // 25:00 is out of range for a time of day, so it is refused before any query is built.
        QTest::newRow("bad time") << QStringList{"--sql", "--hora-inicial", "25:00"} << 2 << ""
                                  << "Hora inicial inválida!\n";
    }
    void sqlNeedsNoDatabase()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run run = search(args);
        QCOMPARE(run.out, out);
        QCOMPARE(run.err, err);
        // The texts are compared before the status, so a failing run shows what the program said.
        QCOMPARE(run.status, status);
    }

    void tsvEscapesAndCounts()
    {
        test::SuiteInstallation suite;
        // Two rows. The entity 1 row has a tab in USUARIO, and CR, LF, a backslash and an escape
        // character in LOG. The entity 2 row must be left out by --entidade 1.
        suite.database().runIsql("INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) VALUES "
                                 "(-1, 1, '2024-03-05', '08:30:00', 'A' || ASCII_CHAR(9) || 'B', 'SQL', "
                                 "'um' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'dois\\três' || ASCII_CHAR(27) || '[2J');"
                                 "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) VALUES "
                                 "(-1, 2, '2024-03-05', '08:30:00', 'C', 'SQL', 'x');");
        // Both runs use the same filter, so the count must equal the number of rows listed.
        const QStringList common{"--config-dir", suite.programFolder(), "--acao", "SQL", "--entidade", "1"};
        const Run tsv = search(common + QStringList{"--tsv"});
        QCOMPARE(tsv.status, 0);
        const QStringList lines = tsv.out.split('\n');
        // Splitting text that ends in a newline leaves an empty last element, hence 3: header,
        // row, empty.
        QCOMPARE(lines.size(), 3); // header, one row, and the end of the last line
        QCOMPARE(lines[0],
                 QStringLiteral("ID\tDATA\tHORA\tUSUARIO\tACAO\tTABELA\tCAMINHOARQ\tNOMEARQ\tVERSAOARQ\tWEB\t"
                                "PK_LOG_DB\tDB\tCPF\tLOG"));
        const QStringList cells = lines[1].split('\t');
        QCOMPARE(cells.size(), 14);
        // DATA comes out as day/month/year: '2024-03-05' becomes 05/03/2024.
        QCOMPARE(cells[1], QStringLiteral("05/03/2024"));
        QCOMPARE(cells[2], QStringLiteral("08:30:00"));
        // The tab inside the value is written as backslash and t, so only real tabs separate cells
        // and the row still has 14 cells.
        QCOMPARE(cells[3], QStringLiteral("A\\tB"));
        // CR and LF become backslash-r and backslash-n, the backslash is doubled, and character 27
        // becomes backslash-x1b. The characters after it pass unchanged.
        QCOMPARE(cells[13], QStringLiteral("um\\r\\ndois\\\\três\\x1b[2J")); // a terminal shows it, not obeys it

        const Run count = search(common + QStringList{"--count"});
        // The count is the bare number and a newline. Only the entity 1 row counts.
        QCOMPARE(count.out, QStringLiteral("1\n"));
        QCOMPARE(count.status, 0);
    }

    // The rows and the XML export read the schema script themselves instead of refreshing the
    // registry: on a database without the entity structure they must list every entity's rows, as
    // the count does.
    void theEntityFilterFollowsTheSchemaScript_data()
    {
        QTest::addColumn<int>("nroScript");
        QTest::addColumn<int>("rows");
        // Each number is written into VERSAO.NROSCRIPT. The row names say on which side of the
        // entity structure it falls, and with 15343 --entidade 1 still matches both rows.
        QTest::newRow("15343: no structure, every entity") << 15343 << 2;
        QTest::newRow("15344: structure, entity 1 only") << 15344 << 1;
    }
    void theEntityFilterFollowsTheSchemaScript()
    {
        QFETCH(int, nroScript);
        QFETCH(int, rows);
        test::SuiteInstallation suite;
        // Setting NROSCRIPT before inserting makes the same tables look like an older or newer
        // schema. The two rows differ only in entity and user.
        suite.database().runIsql(QStringLiteral("UPDATE VERSAO SET NROSCRIPT = %1;"
                                                "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) "
                                                "VALUES (-1, 1, '2024-03-05', '08:30:00', 'ANA', 'SQL', 'a');"
                                                "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) "
                                                "VALUES (-1, 2, '2024-03-05', '08:30:00', 'BIA', 'SQL', 'b');")
                                     .arg(nroScript));
        const QStringList common{"--config-dir", suite.programFolder(), "--acao", "SQL", "--entidade", "1"};
        QCOMPARE(search(common + QStringList{"--count"}).out, QStringLiteral("%1\n").arg(rows));
        const Run tsv = search(common + QStringList{"--tsv"});
        QCOMPARE(tsv.status, 0);
        // One header line plus one line per row.
        QCOMPARE(tsv.out.count('\n'), 1 + rows);
        const QString xmlFile = suite.programFolder() + "/Log.xml";
        QCOMPARE(search(common + QStringList{"--xml", xmlFile}).status, 0);
        QFile xml(xmlFile);
        QVERIFY(xml.open(QIODevice::ReadOnly));
        // Each exported row is one <row> element, so counting the tag gives the row count.
        QCOMPARE(xml.readAll().count("<row>"), rows);
    }

    // The rows are written from the bytes the server sends: every byte of the database's character
    // set, a log too long to come inline and a null must come out as the grid decodes and the
    // escapes write them.
    void tsvWritesEveryCharacterAsDecoded()
    {
        test::SuiteInstallation suite;
        // The block builds T from every code 1 to 255 as WIN1252 and stores it as USUARIO. LOG is
        // T repeated by LPAD to 9000 characters, followed by 'fim'.
        suite.database().runIsql(
            "SET TERM ^ ; EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE T VARCHAR(255) CHARACTER SET WIN1252 = ''; "
            "BEGIN "
            "WHILE (I < 256) DO BEGIN T = T || ASCII_CHAR(I); I = I + 1; END "
            "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) VALUES "
            "(-1, 1, '2024-03-05', '08:30:00', :T, 'SQL', LPAD(_WIN1252 '', 9000, :T) || _WIN1252 'fim'); END^ SET "
            "TERM ; ^");
        QByteArray bytes;
        // The same 255 bytes are decoded with the program's own win1252 table, so the expectation
        // follows the program's decoding rather than the server's.
        for (int b = 1; b < 256; ++b)
            bytes.append(char(b));
        const QString every = win1252::decode(bytes);
        QString longLog;
        // Follows LPAD: repeat until at least 9000 characters, cut at exactly 9000, then append
        // fim.
        while (longLog.size() < 9000)
            longLog += every;
        longLog = longLog.left(9000) + QStringLiteral("fim");

        // No --entidade here, so the filter is the action alone, and only the one inserted row is
        // expected.
        const Run tsv = search({"--config-dir", suite.programFolder(), "--acao", "SQL", "--tsv"});
        QCOMPARE(tsv.status, 0);
        const QStringList lines = tsv.out.split('\n');
        QCOMPARE(lines.size(), 3);
        const QStringList cells = lines[1].split('\t');
        QCOMPARE(cells.size(), 14);
        QCOMPARE(cells[3], escapeTsv(every));
        // A null is written as an empty cell.
        QCOMPARE(cells[5], QString()); // TABELA, null
        QCOMPARE(cells[13], escapeTsv(longLog));
    }

    // On a full disk the output once stopped short and the exit status still said it was whole.
    void anOutputThatCannotBeWrittenExitsWithOne_data()
    {
        QTest::addColumn<QStringList>("args");
        // Each kind of output is sent to /dev/full: the query text, a single count line, and a
        // stream of rows that fails after some were handed over.
        QTest::newRow("query text") << QStringList{"--sql", "--acao", "SQL"};
        QTest::newRow("count") << QStringList{"--count"};
        QTest::newRow("rows, refused in the middle") << QStringList{"--tsv"};
    }
    void anOutputThatCannotBeWrittenExitsWithOne()
    {
        QFETCH(QStringList, args);
        test::SuiteInstallation suite;
        // One 2000-character row per row of RDB$RELATIONS.
        suite.database().runIsql( // far more than one buffer of standard output
            "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) "
            "SELECT -1, 1, '2024-03-05', '08:30:00', 'ANA', 'SQL', RPAD('x', 2000, 'y') FROM RDB$RELATIONS;");
        // /dev/full opens without error but fails every write with ENOSPC, which the program must
        // report as a full disk.
        const Run run = search(QStringList{"--config-dir", suite.programFolder(), "--acao", "SQL"} + args, "/dev/full");
        QCOMPARE(run.err, QStringLiteral("Não foi possível gravar a saída: disco cheio\n"));
        QCOMPARE(run.status, 1);
    }

    // A reader that went away (a pipe into head) once killed the search by SIGPIPE with no word.
    void aClosedPipeEndsTheSearchWithOne()
    {
        std::array<int, 2> ends{};
        // O_CLOEXEC keeps both ends out of other children. dup2 leaves the copy on descriptor 1
        // without that flag, so it survives into the program.
        QCOMPARE(::pipe2(ends.data(), O_CLOEXEC), 0);
        ::close(ends[0]); // nobody will ever read
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("AUDITRA_DEPLOY", test::sourceDir() + "/tests/deploy.ini");
        p.setProcessEnvironment(env);
        const int writeEnd = ends[1];
        p.setChildProcessModifier([writeEnd] {
            ::dup2(writeEnd, STDOUT_FILENO);
            std::signal(SIGPIPE, SIG_DFL); // as a shell starts it, whatever this test ignores
        });
        p.start(QStringLiteral(AUDITRA_SEARCH_BINARY), {"--sql", "--acao", "SQL"});
        QVERIFY(p.waitForFinished(60000));
        ::close(writeEnd);
        // NormalExit shows the program was not killed by SIGPIPE. It handled the failed write and
        // exited with 1.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
                 QStringLiteral("Não foi possível gravar a saída: a saída foi fechada\n"));
    }

    // Such a server once held the search for three minutes and was then reported as a missing
    // database. The program, as it waits, can leave no core file with the settings in it.
    void aServerThatNeverAnswersIsGivenUp()
    {
        test::SilentServer silent;
        // A zero port means there is no listener to point the settings at.
        QVERIFY(silent.port() != 0);
        test::SuiteInstallation suite;
        // Servidor takes host/port, so the program connects to the silent listener instead of the
        // real server.
        suite.writeVexoIni({{"Servidor", QStringLiteral("127.0.0.1/%1").arg(silent.port())}});
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("AUDITRA_DEPLOY", test::sourceDir() + "/tests/deploy.ini");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(AUDITRA_SEARCH_BINARY), {"--config-dir", suite.programFolder(), "--acao", "SQL"});
        // The limits are read only after the connection is made, so the program is already waiting
        // on the server when they are checked.
        QVERIFY(silent.waitForConnection());
        QFile limits(QStringLiteral("/proc/%1/limits").arg(p.processId()));
        QVERIFY(limits.open(QIODevice::ReadOnly));
        // Both the soft and the hard core file limit must be 0 in the program's /proc limits.
        QVERIFY(QString::fromLatin1(limits.readAll()).contains(QRegularExpression("Max core file size +0 +0 ")));
        // 120 seconds leaves room beyond the 15 seconds the program waits for an answer.
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // The whole of standard error: the general missing-database line, then the reason, the
        // unanswered server.
        QCOMPARE(err,
                 QString("Base de Dados do sistema não encontrada VEXO2025.FDB!!! Verifique...\n"
                         "O servidor de banco de dados não respondeu em 15 segundos.\n"));
    }

    // A refused login says so, and the attempt that follows on no database at all adds no
    // "I/O error ... file \"\"".
    void aRefusedLoginSaysSo()
    {
        test::SuiteInstallation suite;
        QTemporaryDir dir;
        QFile source(test::sourceDir() + "/tests/deploy.ini");
        QVERIFY(source.open(QIODevice::ReadOnly));
        QFile deploy(dir.filePath("deploy.ini"));
        QVERIFY(deploy.open(QIODevice::WriteOnly));
        // Copies the tests' settings line by line, replacing only the db_password line. The empty
        // piece after the last newline is written as one more newline.
        for (const QByteArray& line : source.readAll().split('\n'))
            deploy.write(line.startsWith("db_password") ? QByteArray("db_password = errada\n") : line + '\n');
        deploy.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("AUDITRA_DEPLOY", deploy.fileName());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(AUDITRA_SEARCH_BINARY), {"--config-dir", suite.programFolder(), "--acao", "SQL"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        // The refusal is the second line, and nothing may follow it.
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
                 QString("Base de Dados do sistema não encontrada VEXO2025.FDB!!! Verifique...\n"
                         "O servidor de banco de dados recusou o usuário ou a senha.\n"));
    }

    // A signal while the first attachment waits on the server ends the search at once: once it was
    // lost there, and the search ran to its end with status 0.
    void aSignalDuringTheAttachmentEndsTheSearch()
    {
        test::SilentServer silent;
        test::SuiteInstallation suite;
        suite.writeVexoIni({{"Servidor", QStringLiteral("127.0.0.1/%1").arg(silent.port())}});
        // The XML target is also placed in this directory, so both it and the lock files go away
        // with it.
        QTemporaryDir lock; // the Firebird client's lock files of this run
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("AUDITRA_DEPLOY", test::sourceDir() + "/tests/deploy.ini");
        env.insert("FIREBIRD_LOCK", lock.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(AUDITRA_SEARCH_BINARY),
                {"--config-dir", suite.programFolder(), "--acao", "SQL", "--xml", lock.filePath("Log.xml")});
        // The signal is sent only once the program has reached the silent listener, while it waits
        // in its first attachment.
        QVERIFY(silent.waitForConnection());
        ::kill(static_cast<pid_t>(p.processId()), SIGINT);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // A normal exit whose code is 128 plus the signal number, as a shell reports a death by
        // that signal, with nothing on standard error.
        QCOMPARE(p.exitCode(), 128 + SIGINT);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
    }

    // A stopped export leaves nothing beside its target: its hidden file once stayed, 480 MB of it.
    void aStoppedExportRemovesItsFile()
    {
        test::SuiteInstallation suite;
        // RDB$FIELDS crossed with two of its own rows gives twice its row count, each with an
        // 8000-character LOG.
        suite.database().runIsql( // more than one block of rows
            "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) "
            "SELECT -1, 1, '2024-03-05', '08:30:00', 'ANA', 'SQL', RPAD('x', 8000, 'y') "
            "FROM RDB$FIELDS A, (SELECT FIRST 2 1 AS N FROM RDB$FIELDS) B;");
        QTemporaryDir dir;
        // The moment the hidden file appears the program is halted, so that it is stopped in the
        // middle of its export however fast the machine.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        // IN_CREATE on the directory fires when the program creates its hidden file beside
        // Log.xml.
        QVERIFY(watch >= 0 && ::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_CREATE) >= 0);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("AUDITRA_DEPLOY", test::sourceDir() + "/tests/deploy.ini");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(AUDITRA_SEARCH_BINARY),
                {"--config-dir", suite.programFolder(), "--acao", "SQL", "--xml", dir.filePath("Log.xml")});
        pollfd created{watch, POLLIN, 0};
        const bool appeared = ::poll(&created, 1, 60000) == 1;
        ::kill(static_cast<pid_t>(p.processId()), SIGSTOP);
        ::close(watch);
        QVERIFY(appeared);
        // Exactly one hidden file whose name starts with .Log.xml. exists while the program is
        // halted.
        QCOMPARE(QDir(dir.path(), ".Log.xml.*", QDir::NoSort, QDir::Files | QDir::Hidden).entryList().size(), 1);
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        ::kill(static_cast<pid_t>(p.processId()), SIGCONT);
        // The SIGTERM sent while the program was stopped is delivered as soon as SIGCONT lets it
        // run, so the export ends part-way through.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 128 + SIGTERM);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QStringLiteral("Pesquisa interrompida.\n"));
        // The directory must be empty: neither the hidden file nor Log.xml remains.
        QCOMPARE(
            QDir(dir.path(), "*", QDir::NoSort, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).entryList(),
            QStringList());
    }

    // Usage errors end with status 2 and say what is wrong in Portuguese, before any database.
    void usageErrorsExitWithTwo_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("err");
        // The messages name the largest qint64 in digits as the upper bound for --chave.
        const QString limit = QString::number(std::numeric_limits<qint64>::max());
        QTest::newRow("unknown option") << QStringList{"--sql", "--nada"} << "Unknown option 'nada'.\n";
        QTest::newRow("key of letters") << QStringList{"--sql", "--acao",  "X",  "--tabela-registro",
                                                       "T",     "--chave", "abc"}
                                        << "--chave pede um número inteiro de 0 a " + limit + ": \"abc\".\n";
        // Thirty nines exceed the qint64 maximum, and get the same message as letters.
        QTest::newRow("key of 30 digits")
            << QStringList{"--sql", "--acao", "X", "--tabela-registro", "T", "--chave", QString(30, u'9')}
            << "--chave pede um número inteiro de 0 a " + limit + ": \"" + QString(30, u'9') + "\".\n";
        QTest::newRow("unknown mode")
            << QStringList{"--sql", "--conteudo", "x", "--modo", "Parecido"}
            << "Modo de conteúdo desconhecido: \"Parecido\". Use um destes: Exato, Inicia com, Termina com, Contém, "
               "Contém com quebra de linha a direita, Contém com quebra de linha a esquerda, Contém com quebra "
               "de linha.\n";
        QTest::newRow("entity not a number") << QStringList{"--sql", "--acao", "X", "--entidade", "um"}
                                             << "--entidade pede o número de uma entidade (-1: nenhuma): \"um\".\n";
        // The limits step down by one per line break: Contém takes 65533, a break on one side
        // 65532, breaks on both sides 65531. Each row here is one character over its limit.
        QTest::newRow("content too long for a line break on one side")
            << QStringList{"--sql", "--modo", "Contém com quebra de linha a direita", "--conteudo",
                           QString(65533, u'x')}
            << "O campo Conteúdo aceita no máximo 65532 caracteres!\n";
        QTest::newRow("content too long for line breaks on both sides")
            << QStringList{"--sql", "--modo", "Contém com quebra de linha", "--conteudo", QString(65532, u'x')}
            << "O campo Conteúdo aceita no máximo 65531 caracteres!\n";
    }
    void usageErrorsExitWithTwo()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, err);
        const Run run = search(args);
        QCOMPARE(run.err, err);
        QCOMPARE(run.status, 2);
        // Usage errors are found before any output, so standard output stays empty.
        QCOMPARE(run.out, QString());
    }

    // The longest content each line-break mode takes reaches the server whole.
    void theLongestContentOfAModeIsSearched_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("length");
        QTest::newRow("a direita") << "Contém com quebra de linha a direita" << 65532;
        QTest::newRow("a esquerda") << "Contém com quebra de linha a esquerda" << 65532;
        QTest::newRow("both sides") << "Contém com quebra de linha" << 65531;
        QTest::newRow("Contém") << "Contém" << 65533;
        // Each length is the largest its mode accepts, the same limits the refusals name, and
        // Exato takes 65535.
        QTest::newRow("Exato") << "Exato" << 65535;
    }
    void theLongestContentOfAModeIsSearched()
    {
        QFETCH(QString, mode);
        QFETCH(int, length);
        test::SuiteInstallation suite;
        const Run run = search(
            {"--config-dir", suite.programFolder(), "--modo", mode, "--conteudo", QString(length, u'x'), "--tsv"});
        // No rows are needed: only a successful status counts, and the program's standard error is
        // shown on failure.
        QVERIFY2(run.status == 0, qPrintable(run.err));
    }

    // A settings file that must not be read is refused with its reason and status 1, not an abort.
    void aBadSettingsFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        // Reading a link to /dev/zero to its end would never stop, and opening a FIFO with no
        // writer would block.
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("2 MiB") << "large";
    }
    void aBadSettingsFileIsRefused()
    {
        QFETCH(QString, kind);
        test::SuiteInstallation suite;
        QTemporaryDir dir;
        const QString deploy = dir.filePath("deploy.ini");
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(deploy).constData(), 0600), 0);
        else if (kind == "zero")
            QVERIFY(QFile::link("/dev/zero", deploy));
        else {
            QFile file(deploy);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(qsizetype{2} * 1024 * 1024, ';'));
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("AUDITRA_DEPLOY", deploy);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(AUDITRA_SEARCH_BINARY), {"--config-dir", suite.programFolder(), "--acao", "SQL"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        // Only the start of the message is fixed: the path of the settings file, then a reason
        // that differs for each kind.
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).startsWith("O arquivo de configuração " + deploy));
    }

    // The Firebird client's handler once shut the attachments down and let the search go on.
    void aTerminationSignalStopsTheSearch()
    {
        test::SuiteInstallation suite;
        // Rows of 4000 characters, one per relation, so the output exceeds what a pipe holds and
        // the program blocks in a write.
        suite.database().runIsql( // more than a pipe holds
            "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) "
            "SELECT -1, 1, '2024-03-05', '08:30:00', 'ANA', 'SQL', RPAD('x', 4000, 'y') FROM RDB$RELATIONS;");
        QTemporaryDir dir;
        const QByteArray fifo = QFile::encodeName(dir.filePath("out"));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        // O_NONBLOCK lets this open return without a writer. Holding the read end open lets the
        // program's open of the FIFO for writing go through.
        const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); // and never read
        QVERIFY(reader >= 0);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("AUDITRA_DEPLOY", test::sourceDir() + "/tests/deploy.ini");
        p.setProcessEnvironment(env);
        // The program's standard output is the FIFO, which nobody drains.
        p.setStandardOutputFile(dir.filePath("out"));
        p.start(QStringLiteral(AUDITRA_SEARCH_BINARY),
                {"--config-dir", suite.programFolder(), "--acao", "SQL", "--tsv"});
        pollfd rows{reader, POLLIN, 0};
        QCOMPARE(::poll(&rows, 1, 60000), 1); // the rows are coming: the search is past its connection
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        // The reader is closed only after the wait, so SIGTERM, not a failed write, is what ends
        // the program.
        const bool finished = p.waitForFinished(30000);
        ::close(reader);
        QVERIFY(finished);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 128 + SIGTERM);
    }

    void databaseErrorsExitWithOne()
    {
        test::SuiteInstallation suite;
        // Ano 1999 makes the program look for VEXO1999.FDB, a database the suite does not provide.
        suite.writeVexoIni({{"Ano", "1999"}});
        const Run run = search({"--config-dir", suite.programFolder(), "--acao", "SQL"});
        QCOMPARE(run.status, 1);
        // Only the first line is fixed. Any lines after it may carry the server's own error text.
        QVERIFY(run.err.startsWith("Base de Dados do sistema não encontrada VEXO1999.FDB!!! Verifique...\n"));
        QVERIFY(!run.err.contains("qmtv")); // the password never shows
    }
};

QTEST_GUILESS_MAIN(TestSearchCommand)
#include "tst_search_command.moc"
