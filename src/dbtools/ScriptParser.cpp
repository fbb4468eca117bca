#include "dbtools/ScriptParser.h"

#include <QRegularExpression>

namespace auditra::dbtools {
namespace {

using Kind = ScriptCommand::Kind;

[[noreturn]] void refuse(int line, const QString& what)
{
    throw EScriptError(QStringLiteral("Script, linha %1: %2").arg(line).arg(what));
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The statement without comments, its blanks collapsed, upper-cased: what the commands are
// recognised by. Literals are kept (upper-cased too, which does not matter for recognition).
QString normalized(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'-' && i + 1 < text.size() && text[i + 1] == u'-') {
            while (i < text.size() && text[i] != u'\n')
                ++i;
            blank = true;
            continue;
        }
        if (c == u'/' && i + 1 < text.size() && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? text.size() : end + 1;
            blank = true;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            const qsizetype end = text.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? text.size() : end + 1;
            if (blank && !out.isEmpty())
                out += u' ';
            blank = false;
            out += text.mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += u' ';
        blank = false;
        out += c.toUpper();
    }
    return out;
}

bool onOff(const QStringList& words, int at, bool current, int line)
{
    if (words.size() <= at)
        return !current; // the bare command toggles, as the interactive tool does
    if (words.size() == at + 1 && words[at] == QStringLiteral("ON"))
        return true;
    if (words.size() == at + 1 && words[at] == QStringLiteral("OFF"))
        return false;
    refuse(line, QStringLiteral("esperado ON ou OFF em \"%1\"").arg(words.join(u' ')));
}

// Classifies one statement; raises for the commands this runner cannot carry out.
ScriptCommand classify(const QString& text, int line, bool& autoDdl, bool& bail)
{
    ScriptCommand command{Kind::Statement, text, line, true};
    const QString n = normalized(text);
    const QStringList words = n.split(u' ', Qt::SkipEmptyParts);
    const QString first = words.value(0);
    const QString second = words.value(1);
    const auto is = [&](std::initializer_list<const char*> forms) {
        for (const char* f : forms)
            if (n == QLatin1StringView(f))
                return true;
        return false;
    };

    if (is({"COMMIT", "COMMIT WORK"})) {
        command.kind = Kind::Commit;
    } else if (is({"COMMIT RETAIN", "COMMIT WORK RETAIN"})) {
        command.kind = Kind::CommitRetain;
    } else if (is({"ROLLBACK", "ROLLBACK WORK"})) {
        command.kind = Kind::Rollback;
    } else if (is({"ROLLBACK RETAIN", "ROLLBACK WORK RETAIN"})) {
        command.kind = Kind::RollbackRetain;
    } else if (is({"EXIT"})) {
        command.kind = Kind::Exit;
    } else if (is({"QUIT"})) {
        command.kind = Kind::Quit;
    } else if (first == QStringLiteral("SET")) {
        static const QStringList display = {QStringLiteral("ECHO"),
                                            QStringLiteral("LIST"),
                                            QStringLiteral("COUNT"),
                                            QStringLiteral("STATS"),
                                            QStringLiteral("STAT"),
                                            QStringLiteral("PLAN"),
                                            QStringLiteral("HEADING"),
                                            QStringLiteral("HEAD"),
                                            QStringLiteral("WARNINGS"),
                                            QStringLiteral("WARNING"),
                                            QStringLiteral("WNG"),
                                            QStringLiteral("TIME"),
                                            QStringLiteral("BLOBDISPLAY"),
                                            QStringLiteral("BLOB"),
                                            QStringLiteral("WIDTH"),
                                            QStringLiteral("SQLDA_DISPLAY"),
                                            QStringLiteral("EXPLAIN"),
                                            QStringLiteral("PER_TABLE_STATS"),
                                            QStringLiteral("PER_TAB"),
                                            QStringLiteral("EXEC_PATH_DISPLAY"),
                                            QStringLiteral("KEEP_TRAN_PARAMS"),
                                            QStringLiteral("KEEP_TRAN"),
                                            QStringLiteral("NAMES")};
        // SQL statements that begin with SET go to the server.
        static const QStringList sql = {QStringLiteral("GENERATOR"), QStringLiteral("STATISTICS"),
                                        QStringLiteral("ROLE"),      QStringLiteral("TRUSTED"),
                                        QStringLiteral("DECFLOAT"),  QStringLiteral("BIND"),
                                        QStringLiteral("SESSION"),   QStringLiteral("TIME ZONE")};
        if (second == QStringLiteral("AUTODDL") || second == QStringLiteral("AUTO")) {
            autoDdl = onOff(words, 2, autoDdl, line);
            command.kind = Kind::SetAutoDdl;
            command.on = autoDdl;
        } else if (second == QStringLiteral("BAIL")) {
            bail = onOff(words, 2, bail, line);
            command.kind = Kind::SetBail;
            command.on = bail;
        } else if (second == QStringLiteral("SQL") && words.value(2) == QStringLiteral("DIALECT")) {
            if (words.size() != 4 || words[3] != QStringLiteral("3"))
                refuse(line, QStringLiteral("somente o dialeto SQL 3 é aceito: \"%1\"").arg(text));
            command.kind = Kind::Ignored;
        } else if (second == QStringLiteral("TRANSACTION")) {
            refuse(line, QStringLiteral("SET TRANSACTION não é aceito; use a transação do script: \"%1\"").arg(text));
        } else if (display.contains(second)) {
            // Display settings of the interactive tool; SET NAMES too: the script is already text,
            // and it travels in the connection's character set.
            command.kind = Kind::Ignored;
        } else if (!sql.contains(second)
                   && !(second == QStringLiteral("TIME") && words.value(2) == QStringLiteral("ZONE"))) {
            refuse(line, QStringLiteral("comando desconhecido: \"%1\"").arg(text));
        }
    } else {
        static const QStringList interactive = {
            QStringLiteral("CONNECT"), QStringLiteral("INPUT"),    QStringLiteral("IN"),       QStringLiteral("OUTPUT"),
            QStringLiteral("OUT"),     QStringLiteral("SHELL"),    QStringLiteral("EDIT"),     QStringLiteral("SHOW"),
            QStringLiteral("HELP"),    QStringLiteral("BLOBDUMP"), QStringLiteral("BLOBVIEW"), QStringLiteral("COPY"),
            QStringLiteral("ADD")};
        const bool database = (first == QStringLiteral("CREATE") || first == QStringLiteral("DROP"))
            && (second == QStringLiteral("DATABASE") || second == QStringLiteral("SCHEMA"));
        if (interactive.contains(first) || database)
            refuse(line, QStringLiteral("comando não aceito em scripts: \"%1\"").arg(text));
    }
    return command;
}

} // namespace

std::vector<ScriptCommand> parseScript(const QString& script)
{
    std::vector<ScriptCommand> commands;
    QString terminator = QStringLiteral(";");
    bool autoDdl = true;
    bool bail = false;
    int line = 1;
    int startLine = 0; // line of the statement's first character that is not blank or comment
    qsizetype start = 0;
    const qsizetype size = script.size();

    const auto finish = [&](qsizetype end) {
        const QString text = script.mid(start, end - start).trimmed();
        if (startLine > 0 && !text.isEmpty()) {
            const QString n = normalized(text);
            if (n.startsWith(QStringLiteral("SET TERM ")) || n == QStringLiteral("SET TERM")
                || n.startsWith(QStringLiteral("SET TERMINATOR ")) || n == QStringLiteral("SET TERMINATOR")) {
                const QString next = n.section(u' ', 2).trimmed();
                if (next.isEmpty() || next.contains(u' ') || next.contains(u'\'') || next.contains(u'"'))
                    refuse(startLine, QStringLiteral("terminador inválido em \"%1\"").arg(text));
                // Letters of the terminator were upper-cased for recognition; take them as written.
                const qsizetype at = text.toUpper().lastIndexOf(next);
                terminator = at < 0 ? next : text.mid(at, next.size());
            } else {
                commands.push_back(classify(text, startLine, autoDdl, bail));
            }
        }
        startLine = 0;
    };

    qsizetype i = 0;
    while (i < size) {
        const QChar c = script[i];
        if (c == u'\n') {
            ++line;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Comments: part of the statement's text, never its end.
        if (c == u'-' && i + 1 < size && script[i + 1] == u'-') {
            while (i < size && script[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < size && script[i + 1] == u'*') {
            const int opened = line;
            i += 2;
            while (i < size && !(script[i] == u'*' && i + 1 < size && script[i + 1] == u'/')) {
                if (script[i] == u'\n')
                    ++line;
                ++i;
            }
            if (i >= size)
                refuse(opened, QStringLiteral("comentário /* sem */ de fechamento"));
            i += 2;
            continue;
        }
        if (startLine == 0)
            startLine = line;
        // String literals and quoted names, including q'{...}' literals with their own closing mark.
        const bool qLiteral = (c == u'q' || c == u'Q') && i + 2 < size && script[i + 1] == u'\''
            && (i == 0 || !isWordChar(script[i - 1]));
        if (c == u'\'' || c == u'"' || qLiteral) {
            const int opened = line;
            QString close(c);
            if (qLiteral) {
                const QChar open = script[i + 2];
                const QChar closing = open == u'(' ? u')'
                    : open == u'{'                 ? u'}'
                    : open == u'['                 ? u']'
                    : open == u'<'                 ? u'>'
                                                   : open;
                close = QString(closing) + u'\'';
                i += 3;
            } else {
                ++i;
            }
            for (;;) {
                if (i >= size)
                    refuse(opened, QStringLiteral("texto entre aspas sem fechamento"));
                if (script.mid(i, close.size()) == close) {
                    i += close.size();
                    break;
                }
                if (script[i] == u'\n')
                    ++line;
                ++i;
            }
            continue;
        }
        if (script.mid(i, terminator.size()).compare(terminator, Qt::CaseInsensitive) == 0) {
            const qsizetype length = terminator.size(); // SET TERM changes it
            finish(i);
            i += length;
            start = i;
            continue;
        }
        ++i;
    }
    finish(size); // a last statement without its terminator still runs
    return commands;
}

} // namespace auditra::dbtools
