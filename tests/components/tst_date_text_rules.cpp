// The date edit's text rules with "today" fixed.
#include "components/DateTextRules.h"
#include "components/DayNumber.h"

#include <QTest>

using namespace auditra;

namespace {
// The defaults give no pivot, four-digit years and '/' as separator, with today frozen so
// completions and added centuries are fixed.
DateTextRules rulesOn(QDate today, int overCentury = 0, bool century = true, QChar separator = u'/')
{
    DateTextRules rules(separator, [today] { return today; });
    rules.setOverCentury(overCentury);
    rules.setCentury(century);
    return rules;
}

// The last day of May tests a day of today that the target month is too short for.
const QDate kMay20 = QDate(2025, 5, 20);
const QDate kMay31 = QDate(2025, 5, 31);
} // namespace

class TestDateTextRules : public QObject {
    Q_OBJECT
private slots:
    // Each _data slot supplies rows to the slot of the same name, and QTEST compares a result with
    // the named column of the current row.
    void dayNumbersUseTheSuiteScale();
    void formatsAndMasks_data();
    void formatsAndMasks();
    void normalizeDateText_data();
    void normalizeDateText();
    void extractDateField_data();
    void extractDateField();
    void emptyTexts_data();
    void emptyTexts();
    void decodeTwoDigitYearWithCurrentCentury();
    void validity_data();
    void validity();
    void textToDate_data();
    void textToDate();
    void completeDateText_data();
    void completeDateText();
    void inputMaskForTheLineEdit_data();
    void inputMaskForTheLineEdit();
    void regionalSeparator();
};

void TestDateTextRules::dayNumbersUseTheSuiteScale()
{
    // Day 0 is 30 December 1899, and 1 January 2000 is day 36526.
    QCOMPARE(dayNumberFromDate(QDate(1899, 12, 30)), 0.0);
    QCOMPARE(dayNumberFromDate(QDate(2000, 1, 1)), 36526.0);
    // The fraction, a time of day, is dropped, so 45797.75 is still 20 May 2025.
    QCOMPARE(dateFromDayNumber(45797.75), QDate(2025, 5, 20));
    // kEmptyDate lies one below the day number of 1 January in year 1, under every real date.
    QCOMPARE(dayNumberFromDate(QDate(1, 1, 1)) - 1, kEmptyDate);
}

void TestDateTextRules::formatsAndMasks_data()
{
    // century picks a four-digit or two-digit year; the mask column holds the edit mask, with '_'
    // as the blank.
    QTest::addColumn<bool>("century");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("emptyText");
    QTest::addColumn<QString>("may20");
    QTest::newRow("four-digit year") << true << QChar(u'/') << "dd/mm/yyyy"
                                     << "!99/99/9999;1;_"
                                     << "00/00/0000"
                                     << "20/05/2025";
    QTest::newRow("two-digit year") << false << QChar(u'/') << "dd/mm/yy"
                                    << "!99/99/99;1;_"
                                    << "00/00/00"
                                    << "20/05/25";
    QTest::newRow("dot separator") << true << QChar(u'.') << "dd.mm.yyyy"
                                   << "!99.99.9999;1;_"
                                   << "00.00.0000"
                                   << "20.05.2025";
}

void TestDateTextRules::formatsAndMasks()
{
    QFETCH(bool, century);
    QFETCH(QChar, separator);
    const DateTextRules rules = rulesOn(kMay20, 0, century, separator);
    QTEST(rules.DateDisplayFormat(), "format");
    QTEST(rules.GetMaskText(), "mask");
    // An empty date formats as zeros in every field.
    QTEST(rules.DateToText(rules.DateDisplayFormat(), kEmptyDate), "emptyText");
    QTEST(rules.DateToText(rules.DateDisplayFormat(), dayNumberFromDate(kMay20)), "may20");
}

void TestDateTextRules::normalizeDateText_data()
{
    // Worked rows with today in 2025: "123/4567/1" keeps the last two digits of day and month and
    // adds 2000 to year 1, giving 2021; with pivot 30, year 45 lies above it and goes back a
    // century to 1945 while 25 stays 2025; the three-digit 945 still gets 2000 added, giving 2945,
    // but no shift.
    QTest::addColumn<int>("overCentury");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalized");
    QTest::newRow("single digits") << 0 << "1/5/2024"
                                   << "01/05/2024";
    QTest::newRow("two-digit year") << 0 << "15/03/25"
                                    << "15/03/2025";
    QTest::newRow("day only") << 0 << "15"
                              << "15/00/0000";
    QTest::newRow("empty") << 0 << ""
                           << "00/00/0000";
    QTest::newRow("long fields keep their last digits") << 0 << "123/4567/1"
                                                        << "23/67/2021";
    QTest::newRow("untouched mask") << 0 << "  /  /    "
                                    << "00/00/0000";
    QTest::newRow("other characters dropped") << 0 << "a1b/0c5/2x024"
                                              << "01/05/2024";
    QTest::newRow("pivot: above goes back a century") << 30 << "15/03/45"
                                                      << "15/03/1945";
    QTest::newRow("pivot: at or below stays") << 30 << "15/03/25"
                                              << "15/03/2025";
    QTest::newRow("pivot: three digits never shifted") << 30 << "15/03/945"
                                                       << "15/03/2945";
    QTest::newRow("pivot: four digits never shifted") << 30 << "15/03/1999"
                                                      << "15/03/1999";
}

void TestDateTextRules::normalizeDateText()
{
    QFETCH(int, overCentury);
    QFETCH(QString, text);
    // overCentury is the pivot for two-digit years; the rows with 0 show no shift, as "15/03/25"
    // stays 2025.
    QTEST(rulesOn(kMay20, overCentury).NormalizeDateText(text), "normalized");
}

void TestDateTextRules::extractDateField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("field");
    // Fields are counted from 1; an empty field and a field past the end both give an empty
    // string.
    QTest::newRow("first") << "12/05/2024" << 1 << "12";
    QTest::newRow("third") << "12/05/2024" << 3 << "2024";
    QTest::newRow("empty middle") << "12//2024" << 2 << "";
    QTest::newRow("beyond the fields") << "12/05" << 3 << "";
}

void TestDateTextRules::extractDateField()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QTEST(rulesOn(kMay20).ExtractDateField(text, n), "field");
}

void TestDateTextRules::emptyTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("empty");
    // Zeros and blanks both count as empty; one nonzero field, such as the year, makes the text
    // not empty.
    QTest::newRow("zeros") << "00/00/0000" << true;
    QTest::newRow("blanks") << "  /  /    " << true;
    QTest::newRow("year only") << "00/00/2024" << false;
}

void TestDateTextRules::emptyTexts()
{
    QFETCH(QString, text);
    // A static call, so no rules object and no today are involved.
    QTEST(DateTextRules::IsDateTextEmpty(text), "empty");
}

void TestDateTextRules::decodeTwoDigitYearWithCurrentCentury()
{
    // Without a pivot, the two-digit year 45 gets the current century and becomes 2045.
    const DateParts parts = rulesOn(kMay20).DecodeDateText(QStringLiteral("15/03/45"));
    QCOMPARE(parts.day, 15);
    QCOMPARE(parts.month, 3);
    QCOMPARE(parts.year, 2045);
    // A blank year decodes to 0, not to the current year.
    QCOMPARE(rulesOn(kMay20).DecodeDateText(QStringLiteral(" 1/ 3/    ")).year, 0);
}

void TestDateTextRules::validity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Leap years follow the Gregorian rules, so 2000 is a leap year but 1900 is not; a zero day, a
    // month above 12 or year 0 is never valid.
    QTest::newRow("29 Feb 2000") << "29/02/2000" << true;
    QTest::newRow("29 Feb 2024") << "29/02/2024" << true;
    QTest::newRow("29 Feb 1900") << "29/02/1900" << false;
    QTest::newRow("29 Feb 2023") << "29/02/2023" << false;
    QTest::newRow("31 Apr") << "31/04/2024" << false;
    QTest::newRow("day 0") << "00/05/2024" << false;
    QTest::newRow("month 13") << "15/13/2024" << false;
    QTest::newRow("year 0") << "15/05/0000" << false;
}

void TestDateTextRules::validity()
{
    QFETCH(QString, text);
    QTEST(rulesOn(kMay20).IsDateTextValid(text), "valid");
}

void TestDateTextRules::textToDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("day");
    QTest::newRow("a date") << "20/05/2025" << dayNumberFromDate(kMay20);
    // Text that is not a real date gives kEmptyDate rather than a rolled-over date in March.
    QTest::newRow("zeros") << "00/00/0000" << kEmptyDate;
    QTest::newRow("not a date") << "31/02/2024" << kEmptyDate;
}

void TestDateTextRules::textToDate()
{
    QFETCH(QString, text);
    QTEST(rulesOn(kMay20).TextToDate(text), "day");
}

void TestDateTextRules::completeDateText_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("completed");
    // Worked rows: month 13 is cut to 12, zero fields take the day, month or year from today, and
    // with today on 31 May the day 31 is cut to February 2024's 29.
    QTest::newRow("31 Feb leap") << kMay20 << "31/02/2024"
                                 << "29/02/2024";
    QTest::newRow("31 Feb common") << kMay20 << "31/02/2023"
                                   << "28/02/2023";
    QTest::newRow("month 13") << kMay20 << "15/13/2024"
                              << "15/12/2024";
    QTest::newRow("day and month missing") << kMay20 << "00/00/2024"
                                           << "20/05/2024";
    QTest::newRow("month missing") << kMay20 << "31/00/2025"
                                   << "31/05/2025";
    QTest::newRow("year missing") << kMay20 << "10/03/0000"
                                  << "10/03/2025";
    QTest::newRow("today's day cut to February") << kMay31 << "00/02/2024"
                                                 << "29/02/2024";
    QTest::newRow("valid stays") << kMay20 << "01/01/2000"
                                 << "01/01/2000";
}

void TestDateTextRules::completeDateText()
{
    QFETCH(QDate, today);
    QFETCH(QString, text);
    // Each row brings its own today, so one row can fill a day that the month is too short for.
    QTEST(rulesOn(today).CompleteDateText(text), "completed");
}

void TestDateTextRules::inputMaskForTheLineEdit_data()
{
    QTest::addColumn<QString>("editMask");
    QTest::addColumn<QString>("inputMask");
    // The edit mask loses its leading '!' and its middle '1', its 9s become 0s, the separator is
    // escaped and the blank after ';' is kept, so "!99-99-99;1;*" gives "00\\-00\\-00;*".
    QTest::newRow("four-digit year") << "!99/99/9999;1;_"
                                     << "00\\/00\\/0000;_";
    QTest::newRow("two-digit year, other blank") << "!99-99-99;1;*"
                                                 << "00\\-00\\-00;*";
}

void TestDateTextRules::inputMaskForTheLineEdit()
{
    QFETCH(QString, editMask);
    // A free function, so no rules object is built for it.
    QTEST(inputMaskFromEditMask(editMask), "inputMask");
}

void TestDateTextRules::regionalSeparator()
{
    // Brazilian Portuguese gives '/' and German gives '.', so the separator follows the locale
    // passed in.
    QCOMPARE(regionalDateSeparator(QLocale(QLocale::Portuguese, QLocale::Brazil)), QChar(u'/'));
    QCOMPARE(regionalDateSeparator(QLocale(QLocale::German, QLocale::Germany)), QChar(u'.'));
}

// QTEST_APPLESS_MAIN is enough here because these tests create no widgets.
QTEST_APPLESS_MAIN(TestDateTextRules)
#include "tst_date_text_rules.moc"
