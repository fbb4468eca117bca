/*
 * Checks the text of the log search's SQL: quotedSql and soNumeros on their own, montaPesquisa
 * turning a LogFilter into either a full statement or a SearchFailure naming a message and the
 * field to focus, and LogQuery writing its plain, row-less and inline-log statements. Each slot
 * ending in _data fills a table of rows, and the slot of the same name fetches one row at a time
 * and compares. Expected statements are built from kSelect, one condition or several joined by "
 * AND ", the entity clause and the ordering, with the exact blanks between them. Failures are
 * compared whole, message and field together.
 */
#include "app/search/FilterText.h"
#include "app/search/LogSearch.h"
#include "core/SqlText.h"

#include <QTest>

using namespace auditra;

// QTest::addColumn and QFETCH can carry only registered types, so these declarations let LogFilter
// and SearchField be columns of the data tables.
Q_DECLARE_METATYPE(auditra::LogFilter)
Q_DECLARE_METATYPE(auditra::SearchField)

namespace {

// Every expected statement starts with this column list. Its trailing blank means " WHERE " yields
// two blanks before WHERE, and describesInlineLogsStatementFromTheSameSearch cuts it apart to get
// the bare column names.
const QString kSelect = QStringLiteral(
    "SELECT ID, DATA, HORA, USUARIO, ACAO, TABELA, CAMINHOARQ, NOMEARQ, VERSAOARQ, WEB, PK_LOG_DB, "
    "DB, CPF, LOG FROM LOG_DB ");
// Passed as the second argument of montaPesquisa. In the expected text it follows the last
// condition as "   AND DB = 5   ORDER BY", three blanks on each side.
const QString kEntityAnd = QStringLiteral("  AND DB = 5 ");
// Passed as the third argument alongside kEntityAnd, yet no expected statement in these tests
// contains its text.
const QString kEntityWhere = QStringLiteral("  WHERE DB = 5 ");

// Accented literals in this file are UTF-8 bytes, and this reads them as such, so messages like
// "inválida" compare equal to the QStrings the code under test returns.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Expected CPF condition around an already quoted CPF, e.g. "'123'" for CPF 123. Both sides are
// cast to BIGINT and compared, and the second part drops rows whose own CPF casts to 0, so the
// text must match character for character, blanks included.
QString cpfCondition(const QString& quotedCpf)
{
    return QStringLiteral("((CAST((TRIM('0' || TRIM((SELECT X.NUMERO FROM PEGA_NUMERO(COALESCE(CPF, '0')) X)))) "
                          "AS BIGINT) = CAST((TRIM((SELECT X.NUMERO FROM PEGA_NUMERO(COALESCE(TRIM('0' || ")
        + quotedCpf
        + QStringLiteral("), '0')) X))) AS BIGINT))  AND (CAST((TRIM('0' || TRIM((SELECT X.NUMERO FROM "
                         "PEGA_NUMERO(COALESCE(CPF, '0')) X)))) AS BIGINT) <> 0)) ");
}

// Folds the SearchText variant into one string so QCOMPARE prints the failure instead of std::get
// throwing; the "failure: " prefix keeps a failure from ever equalling an expected statement.
QString sqlOf(const SearchText& result)
{
    if (const auto* failure = std::get_if<SearchFailure>(&result))
        return QStringLiteral("failure: ") + failure->message;
    return std::get<QString>(result);
}

} // namespace

// Pure string tests with no event loop or widgets. Each _data slot pairs with the slot of the same
// name; joinsConditionsInFixedOrder has no table.
class TestLogSearch : public QObject {
    Q_OBJECT

private slots:
    void quotesSqlText_data();
    void quotesSqlText();
    void keepsOnlyDigits_data();
    void keepsOnlyDigits();
    void refusesSearchWithoutParameter_data();
    void refusesSearchWithoutParameter();
    void buildsOneCondition_data();
    void buildsOneCondition();
    void refusesUnreadablePeriod_data();
    void refusesUnreadablePeriod();
    void refusesTextsTheServerCannotTake_data();
    void refusesTextsTheServerCannotTake();
    void joinsConditionsInFixedOrder();
    void describesInlineLogsStatementFromTheSameSearch_data();
    void describesInlineLogsStatementFromTheSameSearch();
    void placesEntityClauseBetweenBlanks_data();
    void placesEntityClauseBetweenBlanks();
    void limitsRecordModeToKey_data();
    void limitsRecordModeToKey();
    void opensWithoutRecordsBeforeSearch_data();
    void opensWithoutRecordsBeforeSearch();
};

// quotedSql wraps the text in apostrophes and doubles each apostrophe inside. An empty text gives
// two apostrophes, and "''" gives six: the two inner ones doubled to four, plus the wrapping pair.
void TestLogSearch::quotesSqlText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("empty") << QString() << QStringLiteral("''");
    QTest::newRow("plain") << QStringLiteral("abc") << QStringLiteral("'abc'");
    QTest::newRow("apostrophe") << QStringLiteral("D'AVILA") << QStringLiteral("'D''AVILA'");
    QTest::newRow("only quotes") << QStringLiteral("''") << QStringLiteral("''''''");
    // Each apostrophe doubled keeps the whole text one literal: x' OR '1'='1 stays a string and
    // does not become a condition.
    QTest::newRow("breakout attempt") << QStringLiteral("x' OR '1'='1") << QStringLiteral("'x'' OR ''1''=''1'");
    QTest::newRow("accents kept") << u8("São João") << u8("'São João'");
}

void TestLogSearch::quotesSqlText()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(quotedSql(text), quoted);
}

// soNumeros keeps only the ASCII digits 0 to 9, in order. "1) OR (1=1" keeps its three ones,
// giving "111", and the Arabic-Indic two in "1٢3" is dropped, giving "13".
void TestLogSearch::keepsOnlyDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("cpf") << QStringLiteral("012.345.678-90") << QStringLiteral("01234567890");
    QTest::newRow("no digits") << QStringLiteral("abc -") << QString();
    QTest::newRow("sql around digits") << QStringLiteral("1) OR (1=1") << QStringLiteral("111");
    QTest::newRow("non-ASCII digits dropped") << u8("1٢3") << QStringLiteral("13");
}

void TestLogSearch::keepsOnlyDigits()
{
    QFETCH(QString, text);
    QFETCH(QString, digits);
    QCOMPARE(soNumeros(text), digits);
}

// Filters that hold nothing to search on. Mask characters and blanks alone count as empty ("  /  /
// ", " : ", a tab), and a content mode, a record key or a record table with key does not count as
// a parameter by itself.
void TestLogSearch::refusesSearchWithoutParameter_data()
{
    QTest::addColumn<LogFilter>("filter");
    QTest::newRow("nothing") << LogFilter{};
    QTest::newRow("untouched masks") << LogFilter{.initialDate = QStringLiteral("  /  /    "),
                                                  .finalDate = QStringLiteral("/  /"),
                                                  .initialTime = QStringLiteral("  :  "),
                                                  .finalTime = QStringLiteral(":")};
    QTest::newRow("cleared masks") << LogFilter{.initialDate = QStringLiteral("//"),
                                                .finalDate = QStringLiteral(" "),
                                                .initialTime = QString(),
                                                .finalTime = QStringLiteral(" : ")};
    QTest::newRow("blank texts") << LogFilter{.action = QStringLiteral("  "),
                                              .cpf = QStringLiteral("\t"),
                                              .user = QStringLiteral(" "),
                                              .table = QStringLiteral(" "),
                                              .program = QStringLiteral(" "),
                                              .content = QStringLiteral("   ")};
    QTest::newRow("content mode alone") << LogFilter{.contentMode = QStringLiteral("Exato")};
    QTest::newRow("record key alone") << LogFilter{.recordKey = QStringLiteral("123")};
    // The record key only narrows a search already made, so table and key without any searched
    // field are still refused.
    QTest::newRow("record presets alone")
        << LogFilter{.recordTable = QStringLiteral("EMPENHO"), .recordKey = QStringLiteral("123")};
}

// With nothing to blame the failure focuses SearchField::None. If a statement came back instead,
// std::get throws and the row fails.
void TestLogSearch::refusesSearchWithoutParameter()
{
    QFETCH(LogFilter, filter);
    const SearchText result = montaPesquisa(filter, kEntityAnd, kEntityWhere);
    QCOMPARE(std::get<SearchFailure>(result),
             (SearchFailure{u8("Informe algum parâmetro para a pesquisa!"), SearchField::None}));
}

// NOLINTNEXTLINE(readability-function-size): a table of cases, one row for each field and content mode.
void TestLogSearch::buildsOneCondition_data()
{
    QTest::addColumn<LogFilter>("filter");
    QTest::addColumn<QString>("condition");

    // Dates are typed day/month/year and written month/day/year: 31/01/2024 becomes '01/31/2024'.
    // Single digits get a leading zero, so 1/2/2024 becomes '02/01/2024'.
    QTest::newRow("initial date") << LogFilter{.initialDate = QStringLiteral("31/01/2024")}
                                  << QStringLiteral("(DATA >= '01/31/2024')");
    QTest::newRow("single-digit day and month")
        << LogFilter{.initialDate = QStringLiteral("1/2/2024")} << QStringLiteral("(DATA >= '02/01/2024')");
    // Blanks inside and around the parts of a half-filled mask are dropped before reading, so " 3
    // /01/2024 " reads as the 3rd of January.
    QTest::newRow("partly typed mask") << LogFilter{.initialDate = QStringLiteral(" 3 /01/2024 ")}
                                       << QStringLiteral("(DATA >= '01/03/2024')");
    // The year is written with its four digits as typed, so year 100 stays '0100' and is not taken
    // as a two-digit year.
    QTest::newRow("four-digit year kept")
        << LogFilter{.initialDate = QStringLiteral("01/01/0100")} << QStringLiteral("(DATA >= '01/01/0100')");
    QTest::newRow("final date leap day") << LogFilter{.finalDate = QStringLiteral("29/02/2024")}
                                         << QStringLiteral("(DATA <= '02/29/2024')");
    // Times are hours:minutes. The initial time gets :00 seconds and the final time gets :59, so
    // the final minute is included whole: 23:59 becomes 23:59:59, and even 00:00 becomes 00:00:59.
    QTest::newRow("initial time") << LogFilter{.initialTime = QStringLiteral("07:05")}
                                  << QStringLiteral("(HORA >= '07:05:00')");
    QTest::newRow("partly typed time") << LogFilter{.initialTime = QStringLiteral("7 :5 ")}
                                       << QStringLiteral("(HORA >= '07:05:00')");
    QTest::newRow("final time") << LogFilter{.finalTime = QStringLiteral("23:59")}
                                << QStringLiteral("(HORA <= '23:59:59')");
    QTest::newRow("final time midnight") << LogFilter{.finalTime = QStringLiteral("00:00")}
                                         << QStringLiteral("(HORA <= '00:00:59')");
    // Text fields are trimmed and matched with LIKE exactly as typed, so % and _ from the user act
    // as wildcards and are not escaped.
    QTest::newRow("action trimmed") << LogFilter{.action = QStringLiteral("  INCLUIU ")}
                                    << QStringLiteral("(ACAO LIKE 'INCLUIU')");
    QTest::newRow("action wildcards as typed")
        << LogFilter{.action = QStringLiteral("AL_ER%")} << QStringLiteral("(ACAO LIKE 'AL_ER%')");
    // The CPF is trimmed but keeps its punctuation. It is quoted whole and placed inside
    // cpfCondition.
    QTest::newRow("cpf") << LogFilter{.cpf = QStringLiteral(" 012.345.678-90 ")}
                         << cpfCondition(QStringLiteral("'012.345.678-90'"));
    // Every apostrophe in the CPF is doubled, so the closing parentheses and comment marker stay
    // inside the literal.
    QTest::newRow("cpf breakout") << LogFilter{.cpf = QStringLiteral("1'), '0')) X))) --")}
                                  << cpfCondition(QStringLiteral("'1''), ''0'')) X))) --'"));
    QTest::newRow("user apostrophe") << LogFilter{.user = QStringLiteral("D'AVILA")}
                                     << QStringLiteral("(USUARIO LIKE 'D''AVILA')");
    // Comment markers sit inside the quoted literal and reach the statement unchanged.
    QTest::newRow("user comment markers")
        << LogFilter{.user = QStringLiteral("a -- b /* c */")} << QStringLiteral("(USUARIO LIKE 'a -- b /* c */')");
    QTest::newRow("table") << LogFilter{.table = QStringLiteral("EMPENHO")}
                           << QStringLiteral("(TABELA LIKE 'EMPENHO')");
    QTest::newRow("program") << LogFilter{.program = QStringLiteral("Contabil.exe")}
                             << QStringLiteral("(NOMEARQ LIKE 'Contabil.exe')");

    // Builds a filter with only a content mode and a content text, for the content rows below.
    const auto content = [](const char* mode, const char* text) {
        return LogFilter{.contentMode = u8(mode), .content = u8(text)};
    };
    // Exato adds no wildcard, Inicia com appends %, Termina com prepends % and Contém does both.
    // The text, and in the later row the mode too, is trimmed before use.
    QTest::newRow("Exato") << content("Exato", " ERRO ") << QStringLiteral("(LOG LIKE 'ERRO')");
    QTest::newRow("Inicia com") << content("Inicia com", "ERRO") << QStringLiteral("(LOG LIKE 'ERRO%')");
    QTest::newRow("Termina com") << content("Termina com", "ERRO") << QStringLiteral("(LOG LIKE '%ERRO')");
    QTest::newRow("Contém") << content("Contém", "ERRO") << QStringLiteral("(LOG LIKE '%ERRO%')");
    QTest::newRow("mode trimmed") << content("  Exato ", "ERRO") << QStringLiteral("(LOG LIKE 'ERRO')");
    // A line break is CR, LF or CR LF: each side of the text accepts either character, the likelier
    // first, tried only on the logs that hold the text at all.
    QTest::newRow("line break right") << content("Contém com quebra de linha a direita", "ERRO")
                                      << QStringLiteral("((LOG LIKE '%ERRO%') AND ((LOG LIKE '%ERRO' || ASCII_CHAR(13) "
                                                        "|| '%') OR (LOG LIKE '%ERRO' || ASCII_CHAR(10) || '%')))");
    // On the left side LF is tried before CR, the reverse of the right side. With breaks on both
    // sides all four pairs appear, LF..CR first, and the comparison is exact, so this order is
    // fixed.
    QTest::newRow("line break left") << content("Contém com quebra de linha a esquerda", "ERRO")
                                     << QStringLiteral("((LOG LIKE '%ERRO%') AND ((LOG LIKE '%' || ASCII_CHAR(10) || "
                                                       "'ERRO%') OR (LOG LIKE '%' || ASCII_CHAR(13) || 'ERRO%')))");
    QTest::newRow("line breaks around") << content("Contém com quebra de linha", "ERRO")
                                        << QStringLiteral(
                                               "((LOG LIKE '%ERRO%') AND ("
                                               "(LOG LIKE '%' || ASCII_CHAR(10) || 'ERRO' || ASCII_CHAR(13) || '%') OR "
                                               "(LOG LIKE '%' || ASCII_CHAR(10) || 'ERRO' || ASCII_CHAR(10) || '%') OR "
                                               "(LOG LIKE '%' || ASCII_CHAR(13) || 'ERRO' || ASCII_CHAR(13) || '%') OR "
                                               "(LOG LIKE '%' || ASCII_CHAR(13) || 'ERRO' || ASCII_CHAR(10) || '%')))");
    // Any mode not recognized falls back to Contém's %text%: an unknown word, the unaccented
    // "Contem" and an empty mode alike.
    QTest::newRow("unknown mode") << content("Parecido", "ERRO") << QStringLiteral("(LOG LIKE '%ERRO%')");
    QTest::newRow("mode without accent") << content("Contem", "ERRO") << QStringLiteral("(LOG LIKE '%ERRO%')");
    QTest::newRow("empty mode") << content("", "ERRO") << QStringLiteral("(LOG LIKE '%ERRO%')");
    // The apostrophe is doubled in the plain pattern and again in each concatenated piece, three
    // times in this row.
    QTest::newRow("content quotes in every piece")
        << content("Contém com quebra de linha a direita", "it's")
        << QStringLiteral("((LOG LIKE '%it''s%') AND ((LOG LIKE '%it''s' || ASCII_CHAR(13) || '%') OR "
                          "(LOG LIKE '%it''s' || ASCII_CHAR(10) || '%')))");
    // Only the apostrophes are doubled; the % and _ the user typed stay as wildcards inside the
    // single literal.
    QTest::newRow("content breakout") << content("Exato", "%' || (SELECT 1) || '_")
                                      << QStringLiteral("(LOG LIKE '%'' || (SELECT 1) || ''_')");
}

// With no entity clause the query ends with the condition, three blanks and the ordering.
void TestLogSearch::buildsOneCondition()
{
    // Both entity clauses are empty here, so nothing stands between the condition and the ordering
    // except the blanks.
    QFETCH(LogFilter, filter);
    QFETCH(QString, condition);
    QCOMPARE(sqlOf(montaPesquisa(filter, QString(), QString())),
             kSelect + QStringLiteral(" WHERE ") + condition + QStringLiteral("   ORDER BY PK_LOG_DB"));
}

// Each row names the expected message and the field to focus. A date must be a real calendar day
// with a four-digit year above zero, separated by slashes, with nothing after it.
void TestLogSearch::refusesUnreadablePeriod_data()
{
    QTest::addColumn<LogFilter>("filter");
    QTest::addColumn<QString>("message");
    QTest::addColumn<SearchField>("focus");

    const QString initialDate = u8("Data inicial inválida!");
    const QString finalDate = u8("Data final inválida!");
    const QString initialTime = u8("Hora inicial inválida!");
    const QString finalTime = u8("Hora final inválida!");
    const auto from = [](const char* date) { return LogFilter{.initialDate = u8(date)}; };

    QTest::newRow("day 32") << from("32/01/2024") << initialDate << SearchField::InitialDate;
    QTest::newRow("31 February") << from("31/02/2024") << initialDate << SearchField::InitialDate;
    // 29/02/2024 is accepted above while 29/02/2023 is refused here, so leap years are checked and
    // a plain day limit of 29 for February would not pass.
    QTest::newRow("29 February, common year") << from("29/02/2023") << initialDate << SearchField::InitialDate;
    QTest::newRow("month 13") << from("12/13/2024") << initialDate << SearchField::InitialDate;
    QTest::newRow("zero date") << from("00/00/0000") << initialDate << SearchField::InitialDate;
    QTest::newRow("year 0") << from("01/01/0000") << initialDate << SearchField::InitialDate;
    QTest::newRow("two-digit year") << from("31/01/24") << initialDate << SearchField::InitialDate;
    QTest::newRow("day missing") << from("  /01/2024") << initialDate << SearchField::InitialDate;
    QTest::newRow("year missing") << from("31/01/    ") << initialDate << SearchField::InitialDate;
    QTest::newRow("other separator") << from("31-01-2024") << initialDate << SearchField::InitialDate;
    QTest::newRow("text") << from("ontem") << initialDate << SearchField::InitialDate;
    QTest::newRow("trailing sql") << from("31/01/2024') OR (1=1") << initialDate << SearchField::InitialDate;
    QTest::newRow("final date") << LogFilter{.initialDate = QStringLiteral("01/01/2024"),
                                             .finalDate = QStringLiteral("31/04/2024")}
                                << finalDate << SearchField::FinalDate;
    // When both fields are bad only the first is reported, in the order initial date, final date,
    // initial time, final time.
    QTest::newRow("both dates: initial reported")
        << LogFilter{.initialDate = QStringLiteral("99/99/9999"), .finalDate = QStringLiteral("88/88/8888")}
        << initialDate << SearchField::InitialDate;
    // Beyond what the comparison's 64-bit integer holds; leading zeros do not count.
    QTest::newRow("CPF of 19 digits") << LogFilter{.cpf = QStringLiteral("1234567890123456789")} << u8("CPF inválido!")
                                      << SearchField::Cpf;
    // The punctuation is ignored when counting, so this still holds 19 digits. A valid initial
    // date before it does not hide the CPF error.
    QTest::newRow("CPF of 19 digits, punctuated")
        << LogFilter{.initialDate = QStringLiteral("01/01/2024"), .cpf = QStringLiteral("123.456.789-012.345.678-9")}
        << u8("CPF inválido!") << SearchField::Cpf;
    // A time needs hours 0 to 23 and minutes 0 to 59, both present, with one colon and no seconds.
    QTest::newRow("hour 24") << LogFilter{.initialTime = QStringLiteral("24:00")} << initialTime
                             << SearchField::InitialTime;
    QTest::newRow("minute 60") << LogFilter{.initialTime = QStringLiteral("12:60")} << initialTime
                               << SearchField::InitialTime;
    QTest::newRow("minutes missing") << LogFilter{.initialTime = QStringLiteral("12:  ")} << initialTime
                                     << SearchField::InitialTime;
    QTest::newRow("hours missing") << LogFilter{.initialTime = QStringLiteral("  :30")} << initialTime
                                   << SearchField::InitialTime;
    QTest::newRow("no colon") << LogFilter{.initialTime = QStringLiteral("1230")} << initialTime
                              << SearchField::InitialTime;
    QTest::newRow("seconds") << LogFilter{.initialTime = QStringLiteral("12:30:15")} << initialTime
                             << SearchField::InitialTime;
    QTest::newRow("final time") << LogFilter{.finalTime = QStringLiteral("ab:cd")} << finalTime
                                << SearchField::FinalTime;
    QTest::newRow("both times: initial reported")
        << LogFilter{.initialTime = QStringLiteral("25:00"), .finalTime = QStringLiteral("26:00")} << initialTime
        << SearchField::InitialTime;
    // Date checks run before time checks: a bad final date is reported even though the initial
    // time is also bad.
    QTest::newRow("dates before times") << LogFilter{.finalDate = QStringLiteral("32/12/2024"),
                                                     .initialTime = QStringLiteral("25:00")}
                                        << finalDate << SearchField::FinalDate;
}

void TestLogSearch::refusesUnreadablePeriod()
{
    QFETCH(LogFilter, filter);
    QFETCH(QString, message);
    QFETCH(SearchField, focus);
    filter.action = QStringLiteral("INCLUIU"); // a valid value after the period must not matter
    const SearchText result = montaPesquisa(filter, kEntityAnd, kEntityWhere);
    // Checks the variant first so that a statement built by mistake appears in the failure
    // message, rather than std::get throwing.
    QVERIFY2(std::holds_alternative<SearchFailure>(result), qPrintable(sqlOf(result)));
    QCOMPARE(std::get<SearchFailure>(result), (SearchFailure{message, focus}));
}

// Such texts once reached the server and failed there as database errors; a NUL cut the statement.
void TestLogSearch::refusesTextsTheServerCannotTake_data()
{
    QTest::addColumn<LogFilter>("filter");
    QTest::addColumn<QString>("message");
    QTest::addColumn<SearchField>("focus");

    // A one-character string holding U+0000, so "ANA" + nul + "X" is five characters long.
    const QString nul(QChar(0));
    // C0 characters (NUL, tab, ESC) and C1 characters (U+0085) are refused, and the message names
    // the field in Portuguese.
    QTest::newRow("NUL in the user") << LogFilter{.user = "ANA" + nul + "X"}
                                     << u8("O campo Usuário contém um caractere de controle!") << SearchField::User;
    QTest::newRow("tab in the action") << LogFilter{.action = "IN\tCLUIU"}
                                       << u8("O campo Ação contém um caractere de controle!") << SearchField::Action;
    QTest::newRow("escape in the content")
        << LogFilter{.content = u8("a\x1b[2J")} << u8("O campo Conteúdo contém um caractere de controle!")
        << SearchField::Content;
    QTest::newRow("C1 control in the table")
        << LogFilter{.table = "T" + QString(QChar(0x85)) + "X"} << u8("O campo Tabela contém um caractere de controle!")
        << SearchField::Table;
    // Characters the database cannot store are named with their code point. The emoji lies outside
    // the BMP, takes two UTF-16 units, and is still shown as one character with U+1F600.
    QTest::newRow("snowman in the program") << LogFilter{.program = u8("a☃.exe")}
                                            << u8("O campo Programa contém o caractere \"☃\" (U+2603), que a base de "
                                                  "dados não guarda!")
                                            << SearchField::Program;
    QTest::newRow("emoji in the content") << LogFilter{.content = u8("ok 😀")}
                                          << u8("O campo Conteúdo contém o caractere \"😀\" (U+1F600), que a base "
                                                "de dados não guarda!")
                                          << SearchField::Content;
    // The 19-digit CPF limit is checked here too, with no other field set.
    QTest::newRow("CPF of 19 digits") << LogFilter{.cpf = "1234567890123456789"} << u8("CPF inválido!")
                                      << SearchField::Cpf;
    // This is refused although its only digit is 1, so more than the count of digits decides it.
    QTest::newRow("CPF of 300 characters")
        << LogFilter{.cpf = QString(300, u'.') + "1"} << u8("CPF inválido!") << SearchField::Cpf;
    // Each row is one character past its limit: 256 against 255 for the user, 31 against 30 for
    // the action.
    QTest::newRow("user of 256 characters")
        << LogFilter{.user = QString(256, u'A')} << u8("O campo Usuário aceita no máximo 255 caracteres!")
        << SearchField::User;
    QTest::newRow("action of 31 characters")
        << LogFilter{.action = QString(31, u'A')} << u8("O campo Ação aceita no máximo 30 caracteres!")
        << SearchField::Action;
    // One past the plain content limit: 65534 against 65533. The rows below sit one past 65532 and
    // 65531 in the same way, one character less for each break.
    QTest::newRow("content over the literal limit")
        << LogFilter{.content = QString(65534, u'x')} << u8("O campo Conteúdo aceita no máximo 65533 caracteres!")
        << SearchField::Content;
    // A line break joined to the pattern counts against the same limit, in the concatenation.
    QTest::newRow("content over the limit of a break on one side")
        << LogFilter{.contentMode = u8("Contém com quebra de linha a esquerda"), .content = QString(65533, u'x')}
        << u8("O campo Conteúdo aceita no máximo 65532 caracteres!") << SearchField::Content;
    QTest::newRow("content over the limit of breaks on both sides")
        << LogFilter{.contentMode = u8("Contém com quebra de linha"), .content = QString(65532, u'x')}
        << u8("O campo Conteúdo aceita no máximo 65531 caracteres!") << SearchField::Content;
    // The CPF is checked before the user, so the 19 nines are reported while the NUL in the user
    // is not.
    QTest::newRow("fields in the order of the conditions")
        << LogFilter{.cpf = QString(19, u'9'), .user = nul} << u8("CPF inválido!") << SearchField::Cpf;
}

void TestLogSearch::refusesTextsTheServerCannotTake()
{
    QFETCH(LogFilter, filter);
    QFETCH(QString, message);
    QFETCH(SearchField, focus);
    const SearchText result = montaPesquisa(filter, kEntityAnd, kEntityWhere);
    QVERIFY2(std::holds_alternative<SearchFailure>(result), qPrintable(sqlOf(result)));
    QCOMPARE(std::get<SearchFailure>(result), (SearchFailure{message, focus}));
}

// Sets every field at once to pin the order of the conditions: dates, times, action, CPF, user,
// table, program, content, record key, then the entity clause and the ordering. The record table
// adds no condition of its own; TABELA comes from .table, and the key "42" becomes CHAVEPK = 42.
void TestLogSearch::joinsConditionsInFixedOrder()
{
    const LogFilter filter{.initialDate = QStringLiteral("01/01/2024"),
                           .finalDate = QStringLiteral("31/12/2024"),
                           .initialTime = QStringLiteral("08:00"),
                           .finalTime = QStringLiteral("18:30"),
                           .action = QStringLiteral("ALTEROU"),
                           .cpf = QStringLiteral("123"),
                           .user = QStringLiteral("ANA"),
                           .table = QStringLiteral("EMPENHO"),
                           .program = QStringLiteral("Contabil.exe"),
                           .contentMode = QStringLiteral("Inicia com"),
                           .content = QStringLiteral("VALOR"),
                           .recordTable = QStringLiteral("EMPENHO"),
                           .recordKey = QStringLiteral("42")};
    QCOMPARE(sqlOf(montaPesquisa(filter, kEntityAnd, kEntityWhere)),
             kSelect
                 + QStringLiteral(" WHERE (DATA >= '01/01/2024') AND (DATA <= '12/31/2024')"
                                  " AND (HORA >= '08:00:00') AND (HORA <= '18:30:59')"
                                  " AND (ACAO LIKE 'ALTEROU') AND ")
                 + cpfCondition(QStringLiteral("'123'"))
                 + QStringLiteral(" AND (USUARIO LIKE 'ANA') AND (TABELA LIKE 'EMPENHO')"
                                  " AND (NOMEARQ LIKE 'Contabil.exe') AND (LOG LIKE 'VALOR%')"
                                  " AND (CHAVEPK = 42)   AND DB = 5   ORDER BY PK_LOG_DB"));
}

// The same one-condition search with and without the entity clause. An empty clause leaves three
// blanks before ORDER BY.
void TestLogSearch::placesEntityClauseBetweenBlanks_data()
{
    QTest::addColumn<QString>("entityAnd");
    QTest::addColumn<QString>("query");
    QTest::newRow("entity 5") << kEntityAnd
                              << kSelect + QStringLiteral(" WHERE (ACAO LIKE 'MSG')   AND DB = 5   ORDER BY PK_LOG_DB");
    QTest::newRow("no entity structure") << QString()
                                         << kSelect + QStringLiteral(" WHERE (ACAO LIKE 'MSG')   ORDER BY PK_LOG_DB");
}

// Two blanks before WHERE, three before AND DB = 5 and three before ORDER BY.
void TestLogSearch::placesEntityClauseBetweenBlanks()
{
    QFETCH(QString, entityAnd);
    QFETCH(QString, query);
    // kEntityWhere is passed as well, but only the AND form appears in either expected statement.
    QCOMPARE(sqlOf(montaPesquisa(LogFilter{.action = QStringLiteral("MSG")}, entityAnd, kEntityWhere)), query);
}

// The record key is cut down to its digits, so "12.345-6" becomes 123456. The CHAVEPK condition
// appears only when both the record table and the key are non-empty.
void TestLogSearch::limitsRecordModeToKey_data()
{
    QTest::addColumn<QString>("recordTable");
    QTest::addColumn<QString>("recordKey");
    QTest::addColumn<QString>("keyCondition");
    QTest::newRow("key") << QStringLiteral("EMPENHO") << QStringLiteral(" 1234 ")
                         << QStringLiteral(" AND (CHAVEPK = 1234)");
    QTest::newRow("punctuated key") << QStringLiteral("EMPENHO") << QStringLiteral("12.345-6")
                                    << QStringLiteral(" AND (CHAVEPK = 123456)");
    QTest::newRow("sql in key") << QStringLiteral("EMPENHO") << QStringLiteral("1) OR (1=1")
                                << QStringLiteral(" AND (CHAVEPK = 111)");
    // The caller is expected to pass digits; without any the database rejects the condition.
    QTest::newRow("key without digits") << QStringLiteral("EMPENHO") << QStringLiteral("abc")
                                        << QStringLiteral(" AND (CHAVEPK = )");
    QTest::newRow("no record table") << QString() << QStringLiteral("1234") << QString();
    QTest::newRow("no record key") << QStringLiteral("EMPENHO") << QString() << QString();
}

void TestLogSearch::limitsRecordModeToKey()
{
    QFETCH(QString, recordTable);
    QFETCH(QString, recordKey);
    QFETCH(QString, keyCondition);
    // .table is always set so each row has a real parameter; without it the record fields alone
    // would be refused.
    const LogFilter filter{.table = QStringLiteral("EMPENHO"), .recordTable = recordTable, .recordKey = recordKey};
    QCOMPARE(sqlOf(montaPesquisa(filter, QString(), QString())),
             kSelect + QStringLiteral(" WHERE (TABELA LIKE 'EMPENHO')") + keyCondition
                 + QStringLiteral("   ORDER BY PK_LOG_DB"));
}

// The row-less statement puts WHERE ID = 0 straight after kSelect's trailing blank, has no ORDER
// BY, and adds the AND form of the entity clause, which gives three blanks before AND.
void TestLogSearch::opensWithoutRecordsBeforeSearch_data()
{
    QTest::addColumn<QString>("entityAnd");
    QTest::addColumn<QString>("query");
    QTest::newRow("entity 5") << kEntityAnd << kSelect + QStringLiteral("WHERE ID = 0   AND DB = 5 ");
    QTest::newRow("no entity structure") << QString() << kSelect + QStringLiteral("WHERE ID = 0 ");
}

void TestLogSearch::opensWithoutRecordsBeforeSearch()
{
    QFETCH(QString, entityAnd);
    QFETCH(QString, query);
    QCOMPARE(LogQuery::withoutRows(entityAnd).sql(), query);
}

// The bulk reader's statement is written from the same description as the result's: the same
// columns, conditions and ordering, one column more, also when the records are capped.
void TestLogSearch::describesInlineLogsStatementFromTheSameSearch_data()
{
    // first 0 means no cap and no FIRST clause; 10 gives "SELECT FIRST 10 ".
    QTest::addColumn<int>("first");
    QTest::addColumn<QString>("select");
    QTest::newRow("all records") << 0 << QStringLiteral("SELECT ");
    QTest::newRow("first 10") << 10 << QStringLiteral("SELECT FIRST 10 ");
}

void TestLogSearch::describesInlineLogsStatementFromTheSameSearch()
{
    QFETCH(int, first);
    QFETCH(QString, select);
    // buildQuery yields the LogQuery behind the search, which is copied here so that first can be
    // changed before the statements are written.
    const SearchQuery query = buildQuery(LogFilter{.user = QStringLiteral("ANA")}, kEntityAnd, kEntityWhere);
    QVERIFY(std::holds_alternative<LogQuery>(query));
    LogQuery search = std::get<LogQuery>(query);
    search.first = first;
    const QString where = QStringLiteral(" WHERE (USUARIO LIKE 'ANA')   AND DB = 5   ORDER BY PK_LOG_DB");
    // Strips "SELECT " from the front and " FROM LOG_DB " from the end of kSelect, leaving "ID,
    // DATA, …, LOG".
    const QString columns =
        kSelect.mid(QStringLiteral("SELECT ").size()).chopped(QStringLiteral(" FROM LOG_DB ").size());
    QCOMPARE(search.sql(), select + columns + QStringLiteral(" FROM LOG_DB ") + where);
    // The extra LOG_TEXTO column holds LOG as a VARCHAR(8000) when it has at most 8000 characters,
    // and NULL otherwise.
    QCOMPARE(search.sqlWithInlineLogs(),
             select + columns
                 + QStringLiteral(", IIF(CHAR_LENGTH(LOG) <= 8000, CAST(LOG AS VARCHAR(8000)), NULL) AS LOG_TEXTO")
                 + QStringLiteral(" FROM LOG_DB ") + where);
    // montaPesquisa never adds FIRST, so only the uncapped statement can be compared with its
    // result.
    if (first == 0)
        QCOMPARE(sqlOf(montaPesquisa(LogFilter{.user = QStringLiteral("ANA")}, kEntityAnd, kEntityWhere)),
                 search.sql());
}

// No application object is created, since the tests only build and compare strings.
QTEST_APPLESS_MAIN(TestLogSearch)
#include "tst_logsearch.moc"
