// The calendar's month sheet, arrow steps and placement, without a window.
#include "components/CalendarMonth.h"
#include "components/CalendarPlacement.h"

#include <QTest>

using namespace auditra;

// Calls the calendar's plain date and placement functions directly, with no widgets or application
// object.
class TestCalendarMonth : public QObject {
    Q_OBJECT
private slots:
    void sheetStartsOnTheSundayBeforeTheFirst_data();
    void sheetStartsOnTheSundayBeforeTheFirst();
    void cellsAndDatesMatch();
    void titleIsBrazilianWithCapital_data();
    void titleIsBrazilianWithCapital();
    void dayNamesStartOnSunday();
    void arrowSteps_data();
    void arrowSteps();
    void placement_data();
    void placement();
};

void TestCalendarMonth::sheetStartsOnTheSundayBeforeTheFirst_data()
{
    QTest::addColumn<QDate>("active");
    QTest::addColumn<QDate>("start");
    // monthSheetStart goes back from the 1st to the Sunday on or before it: 1 May 2025 is a
    // Thursday, and four days back is 27 April. When the 1st is a Sunday, the sheet starts on it.
    QTest::newRow("May 2025, 1st a Thursday") << QDate(2025, 5, 31) << QDate(2025, 4, 27);
    QTest::newRow("June 2025, 1st a Sunday") << QDate(2025, 6, 15) << QDate(2025, 6, 1);
    QTest::newRow("February 2025, 1st a Saturday") << QDate(2025, 2, 1) << QDate(2025, 1, 26);
}

void TestCalendarMonth::sheetStartsOnTheSundayBeforeTheFirst()
{
    QFETCH(QDate, active);
    QTEST(monthSheetStart(active), "start");
}

void TestCalendarMonth::cellsAndDatesMatch()
{
    const QDate start = monthSheetStart(QDate(2025, 5, 20));
    // Row 0 holds the day names, so the date of (column, row) is start + (row - 1) * 7 + column,
    // and (6, 6) is start + 41 = 7 June. sheetCellOf inverts this: 20 May is start + 23, which is
    // column 2, row 4.
    QCOMPARE(sheetCellDate(start, 0, 1), QDate(2025, 4, 27));
    QCOMPARE(sheetCellDate(start, 4, 1), QDate(2025, 5, 1));
    QCOMPARE(sheetCellDate(start, 6, 6), QDate(2025, 6, 7));
    QCOMPARE(sheetCellOf(start, QDate(2025, 5, 20)), QPoint(2, 4));
    QCOMPARE(sheetCellOf(start, QDate(2025, 5, 31)), QPoint(6, 5));
}

void TestCalendarMonth::titleIsBrazilianWithCapital_data()
{
    QTest::addColumn<QDate>("active");
    QTest::addColumn<QString>("title");
    // The title is the Portuguese month name with a capital, then a slash and the four-digit year.
    QTest::newRow("January") << QDate(2000, 1, 10) << "Janeiro/2000";
    QTest::newRow("March") << QDate(2024, 3, 1) << QString::fromUtf8("Março/2024");
    QTest::newRow("December") << QDate(2024, 12, 31) << "Dezembro/2024";
}

void TestCalendarMonth::titleIsBrazilianWithCapital()
{
    QFETCH(QDate, active);
    QTEST(monthTitle(active), "title");
}

void TestCalendarMonth::dayNamesStartOnSunday()
{
    const QStringList names = shortDayNames();
    // Seven lower-case names, Sunday first, matching the sheet's columns.
    QCOMPARE(names.size(), 7);
    QCOMPARE(names.first(), QStringLiteral("dom"));
    QCOMPARE(names.last(), QString::fromUtf8("sáb"));
}

void TestCalendarMonth::arrowSteps_data()
{
    QTest::addColumn<QDate>("active");
    QTest::addColumn<int>("step");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QDate>("result");
    // stepActiveDate moves by months, by a year with Shift or by ten years with Ctrl, in the
    // direction of the step's sign, and Shift wins when both are held. The day is cut to the
    // target month's length, so 31 January 2024 becomes 29 February, and 29 February 2024 plus a
    // year becomes 28 February 2025.
    QTest::newRow("next month, day cut") << QDate(2024, 1, 31) << 1 << Qt::KeyboardModifiers() << QDate(2024, 2, 29);
    QTest::newRow("previous month over the year")
        << QDate(2025, 1, 15) << -1 << Qt::KeyboardModifiers() << QDate(2024, 12, 15);
    QTest::newRow("next month over the year")
        << QDate(2024, 12, 15) << 1 << Qt::KeyboardModifiers() << QDate(2025, 1, 15);
    QTest::newRow("Shift: a year") << QDate(2024, 2, 29) << 1 << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                   << QDate(2025, 2, 28);
    QTest::newRow("Ctrl: ten years") << QDate(2025, 5, 31) << 1 << Qt::KeyboardModifiers(Qt::ControlModifier)
                                     << QDate(2035, 5, 31);
    QTest::newRow("Shift wins over Ctrl")
        << QDate(2025, 5, 31) << -1 << (Qt::ShiftModifier | Qt::ControlModifier) << QDate(2024, 5, 31);
}

void TestCalendarMonth::arrowSteps()
{
    QFETCH(QDate, active);
    QFETCH(int, step);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QTEST(stepActiveDate(active, step, modifiers), "result");
}

void TestCalendarMonth::placement_data()
{
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QPoint>("position");
    // An 82 x 21 field, the 179 x 131 calendar, a 1024 x 768 desktop.
    QTest::newRow("room below and right") << QPoint(100, 100) << QPoint(98, 118);
    // By default x = origin.x - 2 and y = origin.y + 21 - 3, giving (98, 118). Near the right edge
    // the calendar's right side lines up with the field's, at x = 900 + 82 - 179 - 2. Near the
    // bottom it opens above, at y = 700 - 131 - 2.
    QTest::newRow("too near the right edge") << QPoint(900, 100) << QPoint(900 + 82 - 179 - 2, 118);
    QTest::newRow("too near the bottom") << QPoint(100, 700) << QPoint(98, 700 - 131 - 2);
    // When origin plus the calendar size lands exactly on 1024 x 768, the default placement is
    // still expected, so touching the edge does not count as too near.
    QTest::newRow("exactly fits") << QPoint(1024 - 179, 768 - 131) << QPoint(1024 - 179 - 2, 768 - 131 + 21 - 3);
}

void TestCalendarMonth::placement()
{
    QFETCH(QPoint, origin);
    QTEST(calendarPosition(origin, QSize(82, 21), QSize(179, 131), QRect(0, 0, 1024, 768)), "position");
}

// QTEST_APPLESS_MAIN creates no application object, and these functions need none.
QTEST_APPLESS_MAIN(TestCalendarMonth)
#include "tst_calendar_month.moc"
