// Splitting scripts into commands without a server: terminators, SET TERM, literals and comments
// kept whole, the script's own commands, and refusals that name the line.
#include "dbtools/ScriptParser.h"

#include <QTest>

#include <array>

using namespace auditra::dbtools;
using Kind = ScriptCommand::Kind;

// Registers Kind with the meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(Kind)

namespace {

// One command as "kind@line: text" for readable comparisons.
QStringList described(const std::vector<ScriptCommand>& commands)
{
    // Names are indexed by each kind's underlying value, so their order must follow the
    // declaration order of ScriptCommand::Kind.
    static const auto names = std::to_array<const char*>({"stmt", "commit", "commit-retain", "rollback",
                                                          "rollback-retain", "autoddl", "bail", "exit", "quit",
                                                          "ignored"});
    QStringList out;
    for (const ScriptCommand& c : commands) {
        QString name = QString::fromLatin1(names[std::size_t(c.kind)]);
        // Only these two kinds carry an on/off flag, shown as "-on" or "-off".
        if (c.kind == Kind::SetAutoDdl || c.kind == Kind::SetBail)
            name += c.on ? QStringLiteral("-on") : QStringLiteral("-off");
        out.append(QStringLiteral("%1@%2: %3").arg(name).arg(c.line).arg(c.text));
    }
    return out;
}

} // namespace

class TestScriptParser : public QObject {
    Q_OBJECT

private slots:
    void split_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("commands");

        QTest::newRow("statements and a last one without terminator")
            << "INSERT INTO T VALUES (1);\nINSERT INTO T VALUES (2)"
            << QStringList{"stmt@1: INSERT INTO T VALUES (1)", "stmt@2: INSERT INTO T VALUES (2)"};
        QTest::newRow("terminator inside literals stays")
            << "INSERT INTO T VALUES ('x;y');INSERT INTO T VALUES ('A & B', 'it''s; ok!');"
            << QStringList{"stmt@1: INSERT INTO T VALUES ('x;y')",
                           "stmt@1: INSERT INTO T VALUES ('A & B', 'it''s; ok!')"};
        QTest::newRow("quoted names and q-literals")
            << "SELECT \"a;b\" FROM T;\nSELECT q'{it's; fine}' FROM RDB$DATABASE;"
            << QStringList{"stmt@1: SELECT \"a;b\" FROM T", "stmt@2: SELECT q'{it's; fine}' FROM RDB$DATABASE"};
        QTest::newRow("comments never split, and do not start a statement")
            << "-- first; comment\n/* block;\n comment */ DELETE FROM T; -- tail;\n"
            << QStringList{"stmt@3: -- first; comment\n/* block;\n comment */ DELETE FROM T"};
        QTest::newRow("SET TERM around a procedure")
            << "SET TERM ^ ;\nCREATE PROCEDURE P AS\nBEGIN\n  INSERT INTO T VALUES (1); /* ^ */\nEND^\nSET TERM ; "
               "^\nCOMMIT;"
            << QStringList{"stmt@2: CREATE PROCEDURE P AS\nBEGIN\n  INSERT INTO T VALUES (1); /* ^ */\nEND",
                           "commit@7: COMMIT"};
        QTest::newRow("multi-character terminator")
            << "set term !! ;\nEXECUTE BLOCK AS BEGIN END!!\nset term ;!!\nSELECT 1 FROM RDB$DATABASE;"
            << QStringList{"stmt@2: EXECUTE BLOCK AS BEGIN END", "stmt@4: SELECT 1 FROM RDB$DATABASE"};
        QTest::newRow("transaction commands in any case")
            << "commit work;\nCommit Retain;\nrollback;\nROLLBACK WORK RETAIN;\nROLLBACK TO SAVEPOINT S1;"
            << QStringList{"commit@1: commit work", "commit-retain@2: Commit Retain", "rollback@3: rollback",
                           "rollback-retain@4: ROLLBACK WORK RETAIN", "stmt@5: ROLLBACK TO SAVEPOINT S1"};
        QTest::newRow("script settings")
            << "SET AUTODDL OFF;\nSET AUTODDL;\nSET BAIL ON;\nSET NAMES WIN1252;\nSET SQL DIALECT 3;\nSET ECHO ON;"
            << QStringList{"autoddl-off@1: SET AUTODDL OFF", "autoddl-on@2: SET AUTODDL",    "bail-on@3: SET BAIL ON",
                           "ignored@4: SET NAMES WIN1252",   "ignored@5: SET SQL DIALECT 3", "ignored@6: SET ECHO ON"};
        QTest::newRow("SQL statements beginning with SET go to the server")
            << "SET GENERATOR G TO 5;\nSET STATISTICS INDEX IX;"
            << QStringList{"stmt@1: SET GENERATOR G TO 5", "stmt@2: SET STATISTICS INDEX IX"};
        QTest::newRow("exit and quit") << "EXIT;\nQUIT;" << QStringList{"exit@1: EXIT", "quit@2: QUIT"};
        // Terminators with nothing between them produce no commands at all.
        QTest::newRow("empty statements") << ";;\n  ;" << QStringList{};
    }
    void split()
    {
        QFETCH(QStringList, commands);
        QFETCH(QString, script);
        QCOMPARE(described(parseScript(script)), commands);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message");
        QTest::newRow("interactive command") << "INSERT INTO T VALUES (1);\n\nSHOW TABLES;"
                                             << "Script, linha 3: comando não aceito em scripts: \"SHOW TABLES\"";
        QTest::newRow("connecting elsewhere") << "CONNECT 'x.fdb';"
                                              << "Script, linha 1: comando não aceito em scripts: \"CONNECT 'x.fdb'\"";
        QTest::newRow("creating a database")
            << "\nCREATE DATABASE 'x.fdb';"
            << "Script, linha 2: comando não aceito em scripts: \"CREATE DATABASE 'x.fdb'\"";
        QTest::newRow("unknown setting") << "SET FOO ON;"
                                         << "Script, linha 1: comando desconhecido: \"SET FOO ON\"";
        QTest::newRow("another dialect") << "SET SQL DIALECT 1;"
                                         << "Script, linha 1: somente o dialeto SQL 3 é aceito: \"SET SQL DIALECT 1\"";
        QTest::newRow("SET TRANSACTION") << "SET TRANSACTION READ ONLY;"
                                         << "Script, linha 1: SET TRANSACTION não é aceito; use a transação do script: "
                                            "\"SET TRANSACTION READ ONLY\"";
        QTest::newRow("open literal") << "SELECT 1 FROM T;\nINSERT INTO T VALUES ('x);"
                                      << "Script, linha 2: texto entre aspas sem fechamento";
        QTest::newRow("open comment") << "/* never closed"
                                      << "Script, linha 1: comentário /* sem */ de fechamento";
        QTest::newRow("bad ON/OFF") << "SET AUTODDL MAYBE;"
                                    << "Script, linha 1: esperado ON ou OFF em \"SET AUTODDL MAYBE\"";
    }
    void refusals()
    {
        QFETCH(QString, message);
        QFETCH(QString, script);
        // Any other exception type leaves the slot and fails the test. The message has to match
        // exactly.
        try {
            parseScript(script);
            QFAIL("the script was accepted");
        } catch (const EScriptError& e) {
            QCOMPARE(e.message(), message);
        }
    }
};

QTEST_GUILESS_MAIN(TestScriptParser)
#include "tst_script_parser.moc"
