// The month calendar of the date edit: its sheet, navigation, picking and closing.
#include "components/CalendarMonth.h"
#include "components/DayGrid.h"
#include "components/DayNumber.h"
#include "components/EvDateEdit.h"
#include "components/FrmDateEdCal.h"
#include "support/CaseCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

using namespace auditra;

namespace {
// The owner field's window and a calendar showing a date. The selected cell must always be the
// active day.
struct Setup {
    // The edit uses '/' and a today function fixed to 20 May 2025, so results do not depend on the
    // clock. FillMonth runs after setActiveDate, so the grid is built for the given date.
    explicit Setup(QDate active)
        : edit(new TEvDateEdit(DateTextRules(u'/', [] { return QDate(2025, 5, 20); }), &window))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        window.show();
        calendar.setOwnerEdit(edit);
        calendar.setActiveDate(active);
        calendar.FillMonth();
    }
    // Maps the grid's selected (column, row) back to a date with the same sheet formula, so tests
    // can check that selection and active date agree.
    QDate selectedDate() const
    {
        const QPoint cell = calendar.StrGrid()->selection();
        return sheetCellDate(monthSheetStart(calendar.activeDate()), cell.x(), cell.y());
    }
    // Declared first, so it exists when edit is created with it as parent. It is destroyed last
    // and deletes edit as its child.
    QWidget window;
    TEvDateEdit* edit;
    // A calendar of its own, not the one TFrmDateEdCal::shared hands out.
    TFrmDateEdCal calendar;
};

// Sends the event synchronously with local and global positions. The changed button is Left except
// for moves, which report NoButton, while buttons carries what is held, which decides whether a
// move drags.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
} // namespace

class TestDateCalendar : public QObject {
    Q_OBJECT
private slots:
    void sheetOfMay2025();
    void gridKeys_data();
    void gridKeys();
    void arrowButtons_data();
    void arrowButtons();
    void enterPicksTheDay();
    void doubleClickPicksTheClickedDay();
    void escapeAndCloseButtonPickNothing();
    void closesWhenDeactivated();
    void dragsByTheTitleBar();
    void sharedCalendarFollowsTheWindow();
};

// Row 1 opens on Sunday 27 April with its first four cells dimmed as April days. The last cell, 7
// June, is dimmed too, and the selection sits on 20 May at column 2, row 4.
void TestDateCalendar::sheetOfMay2025()
{
    Setup setup(QDate(2025, 5, 20));
    const DayGrid* grid = setup.calendar.StrGrid();
    QCOMPARE(setup.calendar.PanMonth()->text(), QStringLiteral("Maio/2025"));
    QCOMPARE(grid->cellText(0, 0), QStringLiteral("dom"));
    const QStringList row1{"27", "28", "29", "30", "1", "2", "3"};
    for (int column = 0; column < 7; ++column) {
        CASE_COMPARE(QString("column %1").arg(column), grid->cellText(column, 1), row1.at(column));
        CASE_COMPARE(QString("column %1").arg(column), grid->cellDimmed(column, 1), column < 4);
    }
    QCOMPARE(grid->cellText(6, 6), QStringLiteral("7"));
    QVERIFY(grid->cellDimmed(6, 6));
    QCOMPARE(grid->selection(), QPoint(2, 4));
}

void TestDateCalendar::gridKeys_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QDate>("active");
    QTest::addColumn<QString>("title");
    // Arrows move a day or a week and cross into the next or previous month, updating the title.
    // Up from row 1 stays off the day-name row, and Right on a Saturday (10 May) stays put. Tab
    // and Backtab wrap across rows.
    QTest::newRow("right") << QDate(2025, 5, 20) << int(Qt::Key_Right) << QDate(2025, 5, 21) << "Maio/2025";
    QTest::newRow("down") << QDate(2025, 5, 20) << int(Qt::Key_Down) << QDate(2025, 5, 27) << "Maio/2025";
    QTest::newRow("left into April") << QDate(2025, 5, 1) << int(Qt::Key_Left) << QDate(2025, 4, 30) << "Abril/2025";
    QTest::newRow("down into June") << QDate(2025, 5, 31) << int(Qt::Key_Down) << QDate(2025, 6, 7) << "Junho/2025";
    QTest::newRow("up stays off the day names")
        << QDate(2025, 5, 3) << int(Qt::Key_Up) << QDate(2025, 5, 3) << "Maio/2025";
    QTest::newRow("right stays at the edge")
        << QDate(2025, 5, 10) << int(Qt::Key_Right) << QDate(2025, 5, 10) << "Maio/2025";
    QTest::newRow("tab runs on to the next row")
        << QDate(2025, 5, 10) << int(Qt::Key_Tab) << QDate(2025, 5, 11) << "Maio/2025";
    QTest::newRow("backtab runs back") << QDate(2025, 5, 11) << int(Qt::Key_Backtab) << QDate(2025, 5, 10)
                                       << "Maio/2025";
}

void TestDateCalendar::gridKeys()
{
    QFETCH(QDate, start);
    QFETCH(int, key);
    Setup setup(start);
    QTest::keyClick(setup.calendar.StrGrid(), Qt::Key(key));
    QTEST(setup.calendar.activeDate(), "active");
    QTEST(setup.calendar.PanMonth()->text(), "title");
    // After every key the highlighted cell must still be the active date.
    QCOMPARE(setup.selectedDate(), setup.calendar.activeDate());
}

void TestDateCalendar::arrowButtons_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<bool>("next");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QDate>("active");
    QTest::newRow("Ctrl + right: ten years on")
        << QDate(2025, 5, 31) << true << Qt::KeyboardModifiers(Qt::ControlModifier) << QDate(2035, 5, 31);
    QTest::newRow("Shift + left: a year back")
        << QDate(2024, 2, 29) << false << Qt::KeyboardModifiers(Qt::ShiftModifier) << QDate(2023, 2, 28);
    QTest::newRow("right: day cut to February")
        << QDate(2024, 1, 31) << true << Qt::KeyboardModifiers() << QDate(2024, 2, 29);
    QTest::newRow("left: December before")
        << QDate(2025, 1, 10) << false << Qt::KeyboardModifiers() << QDate(2024, 12, 10);
}

void TestDateCalendar::arrowButtons()
{
    QFETCH(QDate, start);
    QFETCH(bool, next);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Setup setup(start);
    setup.calendar.show();
    // Waits until the calendar is on screen before clicking, so the click reaches a visible
    // button.
    QVERIFY(QTest::qWaitForWindowExposed(&setup.calendar));
    QTest::mouseClick(next ? setup.calendar.nextButton() : setup.calendar.priorButton(), Qt::LeftButton, modifiers);
    QTEST(setup.calendar.activeDate(), "active");
    QCOMPARE(setup.selectedDate(), setup.calendar.activeDate());
}

void TestDateCalendar::enterPicksTheDay()
{
    Setup setup(QDate(2025, 5, 20));
    setup.calendar.show();
    QTest::keyClick(setup.calendar.StrGrid(), Qt::Key_Right);
    QTest::keyClick(setup.calendar.StrGrid(), Qt::Key_Return);
    // Return writes the active date into the edit as a day number and accepts the dialog, which
    // hides it.
    QCOMPARE(setup.edit->DateValue(), dayNumberFromDate(QDate(2025, 5, 21)));
    QCOMPARE(setup.calendar.result(), int(QDialog::Accepted));
    QVERIFY(!setup.calendar.isVisible());
}

void TestDateCalendar::doubleClickPicksTheClickedDay()
{
    Setup setup(QDate(2025, 5, 20));
    setup.calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup.calendar));
    // Column 5, row 2: Friday 9 May.
    const QPoint cell = DayGrid::cellRect(5, 2).center();
    QTest::mouseClick(setup.calendar.StrGrid(), Qt::LeftButton, {}, cell);
    // The double click on that cell writes its date into the edit and closes the calendar.
    QTest::mouseDClick(setup.calendar.StrGrid(), Qt::LeftButton, {}, cell);
    QCOMPARE(setup.edit->DateValue(), dayNumberFromDate(QDate(2025, 5, 9)));
    QVERIFY(!setup.calendar.isVisible());
}

void TestDateCalendar::escapeAndCloseButtonPickNothing()
{
    Setup setup(QDate(2025, 5, 20));
    setup.calendar.show();
    QTest::keyClick(setup.calendar.StrGrid(), Qt::Key_Escape);
    QVERIFY(!setup.calendar.isVisible());
    setup.calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup.calendar));
    QTest::mouseClick(setup.calendar.BtnClose(), Qt::LeftButton);
    QVERIFY(!setup.calendar.isVisible());
    // Neither Escape nor the close button sets a date, and Setup never gave the edit one, so it is
    // still empty.
    QVERIFY(setup.edit->DateEmpty());
}

void TestDateCalendar::closesWhenDeactivated()
{
    Setup setup(QDate(2025, 5, 20));
    setup.calendar.show();
    setup.calendar.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&setup.calendar));
    // While the calendar is active its title bar uses the active colour. Activating the owner
    // window then hides the calendar, and QTRY_VERIFY polls for that because activation arrives
    // through the event loop.
    QCOMPARE(setup.calendar.PanMonth()->palette().color(QPalette::Window), QColor(43, 68, 83));
    setup.window.activateWindow();
    QTRY_VERIFY(!setup.calendar.isVisible());

    // With auto-hide off, the calendar stays open after losing activation, and its title bar no
    // longer shows the active colour.
    setup.edit->setAutoHideCalendar(false);
    setup.calendar.show();
    setup.calendar.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&setup.calendar));
    setup.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&setup.window));
    QVERIFY(setup.calendar.isVisible());
    QVERIFY(setup.calendar.PanMonth()->palette().color(QPalette::Window) != QColor(43, 68, 83));
}

void TestDateCalendar::dragsByTheTitleBar()
{
    Setup setup(QDate(2025, 5, 20));
    setup.calendar.move(100, 100);
    setup.calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup.calendar));
    const QPoint before = setup.calendar.pos();
    sendMouse(setup.calendar.PanMonth(), QEvent::MouseButtonPress, QPoint(10, 5), Qt::LeftButton);
    sendMouse(setup.calendar.PanMonth(), QEvent::MouseMove, QPoint(30, 15), Qt::LeftButton);
    // A press at (10, 5) and then a move to (30, 15) with the left button held move the window by
    // the same (20, 10).
    QCOMPARE(setup.calendar.pos(), before + QPoint(20, 10));
    // Without the button held the mouse only passes over.
    sendMouse(setup.calendar.PanMonth(), QEvent::MouseMove, QPoint(40, 15), Qt::NoButton);
    QCOMPARE(setup.calendar.pos(), before + QPoint(20, 10));
}

void TestDateCalendar::sharedCalendarFollowsTheWindow()
{
    QWidget first;
    QWidget second;
    // shared keeps one instance. Each call reparents it to the widget passed, yet it stays a
    // top-level window.
    TFrmDateEdCal& calendar = TFrmDateEdCal::shared(&first);
    QCOMPARE(&TFrmDateEdCal::shared(&first), &calendar);
    QCOMPARE(&TFrmDateEdCal::shared(&second), &calendar);
    QCOMPARE(calendar.parentWidget(), &second);
    QVERIFY(calendar.isWindow());
}

// QTEST_MAIN creates a full QApplication, which these tests need because the widgets are shown and
// activated.
QTEST_MAIN(TestDateCalendar)
#include "tst_date_calendar.moc"
