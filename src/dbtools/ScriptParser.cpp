#include "dbtools/ScriptParser.h"

#include <QRegularExpression>

#include <array>
#include <optional>
#include <utility>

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

// The script's own transaction and end commands, by their whole normalized text.
std::optional<Kind> endingKind(const QString& n)
{
    static constexpr auto forms = std::to_array<std::pair<const char*, Kind>>({
        {"COMMIT", Kind::Commit},
        {"COMMIT WORK", Kind::Commit},
        {"COMMIT RETAIN", Kind::CommitRetain},
        {"COMMIT WORK RETAIN", Kind::CommitRetain},
        {"ROLLBACK", Kind::Rollback},
        {"ROLLBACK WORK", Kind::Rollback},
        {"ROLLBACK RETAIN", Kind::RollbackRetain},
        {"ROLLBACK WORK RETAIN", Kind::RollbackRetain},
        {"EXIT", Kind::Exit},
        {"QUIT", Kind::Quit},
    });
    for (const auto& [form, kind] : forms)
        if (n == QLatin1StringView(form))
            return kind;
    return std::nullopt;
}

// The interactive tool's display settings; SET NAMES too: the script is already text, and it
// travels in the connection's character set.
const QStringList& displaySettings()
{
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
    return display;
}

// Whether a SET statement is SQL for the server rather than a command of the script.
bool isSqlSet(const QStringList& words)
{
    static const QStringList sql = {QStringLiteral("GENERATOR"), QStringLiteral("STATISTICS"), QStringLiteral("ROLE"),
                                    QStringLiteral("TRUSTED"),   QStringLiteral("DECFLOAT"),   QStringLiteral("BIND"),
                                    QStringLiteral("SESSION"),   QStringLiteral("TIME ZONE")};
    const QString second = words.value(1);
    return sql.contains(second) || (second == QStringLiteral("TIME") && words.value(2) == QStringLiteral("ZONE"));
}

// The settings that the script's commands change as it goes.
struct ScriptSettings {
    bool autoDdl = true;
    bool bail = false;
};

// A statement beginning with SET: one of the script's settings, a display setting ignored, or SQL.
void classifySet(ScriptCommand& command, const QStringList& words, ScriptSettings& settings)
{
    const QString second = words.value(1);
    const int line = command.line;
    const QString& text = command.text;
    if (second == QStringLiteral("AUTODDL") || second == QStringLiteral("AUTO")) {
        settings.autoDdl = onOff(words, 2, settings.autoDdl, line);
        command.kind = Kind::SetAutoDdl;
        command.on = settings.autoDdl;
    } else if (second == QStringLiteral("BAIL")) {
        settings.bail = onOff(words, 2, settings.bail, line);
        command.kind = Kind::SetBail;
        command.on = settings.bail;
    } else if (second == QStringLiteral("SQL") && words.value(2) == QStringLiteral("DIALECT")) {
        if (words.size() != 4 || words[3] != QStringLiteral("3"))
            refuse(line, QStringLiteral("somente o dialeto SQL 3 é aceito: \"%1\"").arg(text));
        command.kind = Kind::Ignored;
    } else if (second == QStringLiteral("TRANSACTION")) {
        refuse(line, QStringLiteral("SET TRANSACTION não é aceito; use a transação do script: \"%1\"").arg(text));
    } else if (displaySettings().contains(second)) {
        command.kind = Kind::Ignored;
    } else if (!isSqlSet(words)) {
        refuse(line, QStringLiteral("comando desconhecido: \"%1\"").arg(text));
    }
}

// Commands only an interactive tool carries out, and creating or dropping a database.
void refuseInteractive(const QStringList& words, const QString& text, int line)
{
    static const QStringList interactive = {
        QStringLiteral("CONNECT"), QStringLiteral("INPUT"),    QStringLiteral("IN"),       QStringLiteral("OUTPUT"),
        QStringLiteral("OUT"),     QStringLiteral("SHELL"),    QStringLiteral("EDIT"),     QStringLiteral("SHOW"),
        QStringLiteral("HELP"),    QStringLiteral("BLOBDUMP"), QStringLiteral("BLOBVIEW"), QStringLiteral("COPY"),
        QStringLiteral("ADD")};
    const QString first = words.value(0);
    const QString second = words.value(1);
    const bool database = (first == QStringLiteral("CREATE") || first == QStringLiteral("DROP"))
        && (second == QStringLiteral("DATABASE") || second == QStringLiteral("SCHEMA"));
    if (interactive.contains(first) || database)
        refuse(line, QStringLiteral("comando não aceito em scripts: \"%1\"").arg(text));
}

// Classifies one statement; raises for the commands this runner cannot carry out.
ScriptCommand classify(const QString& text, int line, ScriptSettings& settings)
{
    ScriptCommand command{Kind::Statement, text, line, true};
    const QString n = normalized(text);
    const QStringList words = n.split(u' ', Qt::SkipEmptyParts);
    if (const std::optional<Kind> ending = endingKind(n))
        command.kind = *ending;
    else if (words.value(0) == QStringLiteral("SET"))
        classifySet(command, words, settings);
    else
        refuseInteractive(words, text, line);
    return command;
}

// The closing mark of a quoted text that opens at `at`: the quote itself, or for a q'{...}'
// literal the mark that closes its own opening one, then the quote.
QString closingMark(const QString& script, qsizetype at, bool qLiteral)
{
    if (!qLiteral)
        return {script[at]};
    const QChar open = script[at + 2];
    const QChar closing = open == u'(' ? u')' : open == u'{' ? u'}' : open == u'[' ? u']' : open == u'<' ? u'>' : open;
    return QString(closing) + u'\'';
}

// Walks a script once, character by character, cutting it into commands at the terminator.
class ScriptSplitter {
public:
    explicit ScriptSplitter(const QString& script) : m_script(script), m_size(script.size()) {}

    std::vector<ScriptCommand> split()
    {
        while (m_at < m_size) {
            const QChar c = m_script[m_at];
            if (c == u'\n') {
                ++m_line;
                ++m_at;
            } else if (c.isSpace()) {
                ++m_at;
            } else if (startsWith(u"--")) {
                skipLineComment();
            } else if (startsWith(u"/*")) {
                skipBlockComment();
            } else {
                if (m_startLine == 0)
                    m_startLine = m_line;
                if (!skipQuoted() && !endStatementHere())
                    ++m_at;
            }
        }
        finish(m_size); // a last statement without its terminator still runs
        return std::move(m_commands);
    }

private:
    bool startsWith(QStringView mark) const { return QStringView(m_script).mid(m_at).startsWith(mark); }

    // Comments are part of the statement's text, never its end.
    void skipLineComment()
    {
        while (m_at < m_size && m_script[m_at] != u'\n')
            ++m_at;
    }

    void skipBlockComment()
    {
        const int opened = m_line;
        m_at += 2;
        while (m_at < m_size && !startsWith(u"*/")) {
            if (m_script[m_at] == u'\n')
                ++m_line;
            ++m_at;
        }
        if (m_at >= m_size)
            refuse(opened, QStringLiteral("comentário /* sem */ de fechamento"));
        m_at += 2;
    }

    // String literals and quoted names, including q'{...}' literals with their own closing mark;
    // false when none begins here.
    bool skipQuoted()
    {
        const QChar c = m_script[m_at];
        const bool qLiteral = (c == u'q' || c == u'Q') && m_at + 2 < m_size && m_script[m_at + 1] == u'\''
            && (m_at == 0 || !isWordChar(m_script[m_at - 1]));
        if (c != u'\'' && c != u'"' && !qLiteral)
            return false;
        const int opened = m_line;
        const QString close = closingMark(m_script, m_at, qLiteral);
        m_at += qLiteral ? 3 : 1;
        for (;;) {
            if (m_at >= m_size)
                refuse(opened, QStringLiteral("texto entre aspas sem fechamento"));
            if (startsWith(close)) {
                m_at += close.size();
                return true;
            }
            if (m_script[m_at] == u'\n')
                ++m_line;
            ++m_at;
        }
    }

    // Ends the statement when the terminator stands here; false when it does not.
    bool endStatementHere()
    {
        if (QStringView(m_script).mid(m_at, m_terminator.size()).compare(m_terminator, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype length = m_terminator.size(); // SET TERM changes it
        finish(m_at);
        m_at += length;
        m_start = m_at;
        return true;
    }

    void finish(qsizetype end)
    {
        const QString text = m_script.mid(m_start, end - m_start).trimmed();
        if (m_startLine > 0 && !text.isEmpty()) {
            const QString n = normalized(text);
            if (n.startsWith(QStringLiteral("SET TERM ")) || n == QStringLiteral("SET TERM")
                || n.startsWith(QStringLiteral("SET TERMINATOR ")) || n == QStringLiteral("SET TERMINATOR"))
                setTerminator(text, n);
            else
                m_commands.push_back(classify(text, m_startLine, m_settings));
        }
        m_startLine = 0;
    }

    void setTerminator(const QString& text, const QString& n)
    {
        const QString next = n.section(u' ', 2).trimmed();
        if (next.isEmpty() || next.contains(u' ') || next.contains(u'\'') || next.contains(u'"'))
            refuse(m_startLine, QStringLiteral("terminador inválido em \"%1\"").arg(text));
        // Letters of the terminator were upper-cased for recognition; take them as written.
        const qsizetype at = text.toUpper().lastIndexOf(next);
        m_terminator = at < 0 ? next : text.mid(at, next.size());
    }

    const QString& m_script;
    const qsizetype m_size;
    std::vector<ScriptCommand> m_commands;
    QString m_terminator = QStringLiteral(";");
    ScriptSettings m_settings;
    int m_line = 1;
    int m_startLine = 0; // line of the statement's first character that is not blank or comment
    qsizetype m_start = 0;
    qsizetype m_at = 0;
};

} // namespace

std::vector<ScriptCommand> parseScript(const QString& script)
{
    return ScriptSplitter(script).split();
}

} // namespace auditra::dbtools
