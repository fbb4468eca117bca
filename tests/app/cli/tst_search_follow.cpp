// auditra-search --jsonl --follow as a log shipper runs it: rows inserted while it runs, stopped by
// a signal and started again on its checkpoint, a transaction that commits its row after a later
// one's, and a server connection lost for a moment (a relay of the test's own between the program
// and the server, closed and opened again; the shared server itself is never stopped).
#include "SearchProgram.h"
#include "SuiteInstallation.h"
#include "data/LogQuery.h"
#include "data/fb/Connection.h"
#include "data/fb/Intercept.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace auditra;

namespace {

constexpr int kWaitMs = 60000;

void addRow(const test::TestDatabase& db, int entity, const QString& action, const QString& log)
{
    db.runIsql(QStringLiteral("INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) VALUES "
                              "(-1, %1, '2024-03-05', '08:30:00', 'ANA', '%2', '%3');")
                   .arg(entity)
                   .arg(action, log));
}

// The keys of the rows the follower must write, in order.
QList<qint64> matchingKeys(const test::TestDatabase& db)
{
    const qsizetype key = LogQuery::columns().indexOf(QStringLiteral("PK_LOG_DB"));
    QList<qint64> keys;
    for (const QVariantList& row : test::logRows(db, QStringLiteral("ACAO = 'SQL' AND DB = 1")))
        keys << row[key].toLongLong();
    return keys;
}

// The program following the audit trail; its lines of JSON and its messages as they come.
class Follower {
public:
    Follower(const QString& programFolder, const QString& checkpoint, const QStringList& more = {})
    {
        m_process.setProcessEnvironment(test::searchEnvironment());
        m_process.start(QStringLiteral(AUDITRA_SEARCH_BINARY),
                        QStringList{"--config-dir", programFolder, "--acao", "SQL", "--entidade", "1", "--jsonl",
                                    "--follow", "--checkpoint", checkpoint, "--interval", "0.2"}
                            + more);
    }
    ~Follower()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    bool waitForLines(int count)
    {
        return QTest::qWaitFor(
                   [&] {
                       read();
                       return m_out.count('\n') >= count || m_process.state() == QProcess::NotRunning;
                   },
                   kWaitMs)
            && m_out.count('\n') >= count;
    }
    bool waitForMessage(const QString& text)
    {
        return QTest::qWaitFor(
                   [&] {
                       read();
                       return m_err.contains(text) || m_process.state() == QProcess::NotRunning;
                   },
                   kWaitMs)
            && m_err.contains(text);
    }
    // Sends the signal; true when the program then ended by itself with status 0. The wait runs
    // the event loop: the program's last words to the server may pass through the test's relay.
    bool stop(int signal)
    {
        ::kill(static_cast<pid_t>(m_process.processId()), signal);
        const bool ended = QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning; }, kWaitMs);
        read();
        return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    QList<qint64> keys() const
    {
        QList<qint64> keys;
        for (const QByteArray& line : m_out.split('\n'))
            if (!line.isEmpty())
                keys << QJsonDocument::fromJson(line).object()["pk"].toInteger(-1);
        return keys;
    }
    QStringList logs() const
    {
        QStringList logs;
        for (const QByteArray& line : m_out.split('\n'))
            if (!line.isEmpty())
                logs << QJsonDocument::fromJson(line).object()["log"].toString();
        return logs;
    }
    const QString& messages() const { return m_err; }

private:
    void read()
    {
        m_out += m_process.readAllStandardOutput();
        m_err += QString::fromUtf8(m_process.readAllStandardError());
    }

    QProcess m_process;
    QByteArray m_out;
    QString m_err;
};

// Passes every connection on to the Firebird server, until told to drop them all and take no more;
// then takes them again on the same port.
class Relay {
public:
    Relay()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { relayNext(); });
        m_server.listen(QHostAddress::LocalHost);
        m_port = m_server.serverPort();
    }
    quint16 port() const { return m_port; }
    void drop()
    {
        m_server.close();
        for (const QPointer<QTcpSocket>& socket : std::as_const(m_sockets))
            if (socket)
                socket->abort();
        m_sockets.clear();
    }
    bool listenAgain() { return m_server.listen(QHostAddress::LocalHost, m_port); }

private:
    void relayNext()
    {
        while (QTcpSocket* client = m_server.nextPendingConnection()) {
            auto* server = new QTcpSocket(client);
            const auto pass = [](QTcpSocket* from, QTcpSocket* to) {
                QObject::connect(from, &QTcpSocket::readyRead, to, [from, to] { to->write(from->readAll()); });
                QObject::connect(from, &QTcpSocket::disconnected, to, [to] { to->disconnectFromHost(); });
            };
            pass(client, server);
            pass(server, client);
            QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            server->connectToHost(QHostAddress::LocalHost, 3050); // written data waits for the connection
            m_sockets << client << server;
        }
    }

    QTcpServer m_server;
    quint16 m_port = 0;
    QList<QPointer<QTcpSocket>> m_sockets;
};

QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

} // namespace

class TestSearchFollow : public QObject {
    Q_OBJECT
private slots:
    // Rows come while it runs; a signal stops it with status 0 and a restart on the same checkpoint
    // writes what came meanwhile: every matching row exactly once, in key order.
    void followsAndGoesOnAfterARestart()
    {
        test::SuiteInstallation suite;
        const test::TestDatabase& db = suite.database();
        for (int i = 0; i < 3; ++i)
            addRow(db, 1, "SQL", QStringLiteral("antes %1").arg(i));
        addRow(db, 2, "SQL", "outra entidade");
        QTemporaryDir dir;
        const QString checkpoint = dir.filePath("checkpoint");

        Follower first(suite.programFolder(), checkpoint);
        QVERIFY(first.waitForLines(3));
        addRow(db, 1, "SQL", "durante 1");
        addRow(db, 1, "LOGIN", "outra ação");
        addRow(db, 2, "SQL", "outra entidade");
        addRow(db, 1, "SQL", "durante 2");
        QVERIFY(first.waitForLines(5));
        QVERIFY2(first.stop(SIGTERM), qPrintable(first.messages()));
        const QString stored = fileText(checkpoint);
        QVERIFY2(QRegularExpression("^[0-9]+\n$").match(stored).hasMatch(), qPrintable(stored));
        QVERIFY(stored.trimmed().toLongLong() >= first.keys().last());

        addRow(db, 1, "SQL", "parado");
        Follower second(suite.programFolder(), checkpoint);
        QVERIFY(second.waitForLines(1));
        addRow(db, 1, "SQL", "depois");
        QVERIFY(second.waitForLines(2));
        QVERIFY2(second.stop(SIGINT), qPrintable(second.messages()));

        QCOMPARE(first.keys() + second.keys(), matchingKeys(db));
        QCOMPARE(first.logs() + second.logs(),
                 QStringList({"antes 0", "antes 1", "antes 2", "durante 1", "durante 2", "parado", "depois"}));
    }

    // A transaction that took its key before another's and commits after it: reading past its key
    // when only the later row is committed would lose its row for good.
    void aRowCommittedAfterALaterOneIsNotLost()
    {
        test::SuiteInstallation suite;
        const test::TestDatabase& db = suite.database();
        QTemporaryDir dir;
        Follower follower(suite.programFolder(), dir.filePath("checkpoint"));

        TFDConnection writer;
        writer.params().database = db.connectionString();
        writer.params().user = db.user();
        writer.params().password = db.password();
        writer.open();
        fb::Transaction slow(writer);
        TFDQuery insert;
        insert.setConnection(&writer);
        insert.setSql("INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, LOG) VALUES "
                      "(-1, 1, '2024-03-05', '08:30:00', 'ANA', 'SQL', 'primeira')");
        insert.execSql(slow);
        addRow(db, 1, "SQL", "segunda"); // a later key, committed first
        QVERIFY(follower.waitForMessage("Aguardando o fim de uma transação que grava no LOG_DB"));
        slow.commit();

        QVERIFY(follower.waitForLines(2));
        QVERIFY2(follower.stop(SIGTERM), qPrintable(follower.messages()));
        QCOMPARE(follower.logs(), QStringList({"primeira", "segunda"}));
        QCOMPARE(follower.keys(), matchingKeys(db));
    }

    // --after-key starts a first run further on; once the checkpoint exists it holds.
    void aFirstRunStartsAfterTheKeyGiven()
    {
        test::SuiteInstallation suite;
        const test::TestDatabase& db = suite.database();
        for (int i = 0; i < 3; ++i)
            addRow(db, 1, "SQL", QStringLiteral("linha %1").arg(i));
        const QList<qint64> keys = matchingKeys(db);
        QTemporaryDir dir;
        const QString checkpoint = dir.filePath("checkpoint");
        const QStringList afterFirst{"--after-key", QString::number(keys.first())};

        Follower first(suite.programFolder(), checkpoint, afterFirst);
        QVERIFY(first.waitForLines(2));
        QVERIFY2(first.stop(SIGTERM), qPrintable(first.messages()));
        QCOMPARE(first.logs(), QStringList({"linha 1", "linha 2"}));

        addRow(db, 1, "SQL", "linha 3");
        Follower second(suite.programFolder(), checkpoint, afterFirst);
        QVERIFY(second.waitForLines(1));
        QVERIFY2(second.stop(SIGTERM), qPrintable(second.messages()));
        QCOMPARE(second.logs(), QStringList({"linha 3"}));
    }

    void aLostServerIsRetried()
    {
        test::SuiteInstallation suite;
        Relay relay; // goes first: the database is dropped once nothing is attached through it
        QVERIFY(relay.port() != 0);
        suite.writeVexoIni({{"Servidor", QStringLiteral("127.0.0.1/%1").arg(relay.port())}});
        const test::TestDatabase& db = suite.database();
        addRow(db, 1, "SQL", "antes");
        QTemporaryDir dir;
        Follower follower(suite.programFolder(), dir.filePath("checkpoint"));
        QVERIFY(follower.waitForLines(1));

        relay.drop();
        addRow(db, 1, "SQL", "sem servidor");
        QVERIFY(follower.waitForMessage("Conexão com o servidor perdida"));
        QVERIFY(relay.listenAgain());
        QVERIFY(follower.waitForMessage("Conexão com o servidor restabelecida."));
        QVERIFY(follower.waitForLines(2));
        QVERIFY2(follower.stop(SIGTERM), qPrintable(follower.messages()));
        relay.drop();
        QCOMPARE(follower.logs(), QStringList({"antes", "sem servidor"}));
        QCOMPARE(follower.keys(), matchingKeys(db));
    }

    // Nothing goes out before the checkpoint is known to be readable and writable, and a file
    // that is not a checkpoint is left as it was.
    void aCheckpointThatCannotServeStopsBeforeAnyRow_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("err");
        QTest::newRow("not a key") << "checkpoint" << QByteArray("12 linhas\n")
                                   << "O ponto de controle \"%1\" não contém uma chave (um número inteiro sozinho "
                                      "numa linha).\n";
        QTest::newRow("a folder that does not exist")
            << "nenhuma/checkpoint" << QByteArray()
            << "Não foi possível gravar o ponto de controle \"%1\": pasta inexistente\n";
    }
    void aCheckpointThatCannotServeStopsBeforeAnyRow()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, err);
        test::SuiteInstallation suite;
        addRow(suite.database(), 1, "SQL", "x");
        QTemporaryDir dir;
        const QString checkpoint = dir.filePath(file);
        if (!content.isEmpty()) {
            QFile f(checkpoint);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const test::SearchRun run = test::runSearch({"--config-dir", suite.programFolder(), "--acao", "SQL", "--jsonl",
                                                     "--follow", "--checkpoint", checkpoint});
        QCOMPARE(run.err, err.arg(checkpoint));
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.status, 1);
        if (!content.isEmpty())
            QCOMPARE(fileText(checkpoint).toLatin1(), content);
    }
};

QTEST_GUILESS_MAIN(TestSearchFollow)
#include "tst_search_follow.moc"
