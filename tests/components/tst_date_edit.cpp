// The date edit as the user drives it: entering, typing, leaving, its keys and its button.
#include "components/DayNumber.h"
#include "components/EvBtnDateEdit.h"
#include "components/EvDateEdit.h"
#include "components/FrmDateEdCal.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace auditra;

namespace {
// Builds rules that use '/' and a clock frozen on the given day, so every completion from "today"
// in these tests gives the same date whenever the suite runs.
DateTextRules rulesOn(QDate today)
{
    return DateTextRules(u'/', [today] { return today; });
}

// A window with the date field and a second field to move the focus to.
struct Form {
    // The default today, 20 May 2025, supplies the day and month that completions fill in, so rows
    // expecting "20/05" depend on it.
    explicit Form(QDate today = QDate(2025, 5, 20))
        : edit(new TEvDateEdit(rulesOn(today), &window)), other(new QLineEdit(&window))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        // The fixed 82 by 21 size is the field width that the font and button layout tests measure
        // against.
        edit->setFixedSize(82, 21);
        // The window is shown and activated so qWaitForWindowActive can succeed and setFocus calls
        // really move the focus, firing the field's entering and leaving.
        window.show();
        window.activateWindow();
    }
    // Declared before the two pointers, so it is built first; the initializer list passes &window
    // as their parent, and the window then owns and deletes both.
    QDialog window;
    TEvDateEdit* edit;
    QLineEdit* other;
};

// The first and last columns of dark pixels in the image's columns [0, right), or (-1, -1).
std::pair<int, int> inkColumns(const QImage& image, int right)
{
    // Both stay at minus one when no column holds ink, which callers check through first >= 0.
    int first = -1;
    int last = -1;
    // Scans column by column and breaks at the first dark pixel, since only whether a column has
    // ink matters; ink in columns 3 to 40 gives (3, 40).
    for (int x = 0; x < right; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// Records the key presses that reach an object.
class KeyRecorder : public QObject {
public:
    // Key codes in the order they arrived.
    QList<int> keys;

protected:
    // Returns what the base class returns, false, so the event still goes on to the watched object
    // and the recorder only looks.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent*>(event)->key();
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

// Each _data slot feeds its rows to the slot of the same name that follows it.
class TestDateEdit : public QObject {
    Q_OBJECT
private slots:
    void emptyDateShowsNothingUntilEntered();
    void enteringAppliesTheMaskAndSelectsAll();
    void enteringDoesNotReportAChange();
    void leavingCompletesTheDate_data();
    void leavingCompletesTheDate();
    void leavingCompletesWithTodaysDay();
    void untouchedTemplateLeavesTheDateEmpty();
    void rejectedDateKeepsTheFocus();
    void rejectionBeepsWithoutHandler();
    void dotTypesTheSeparator();
    void letterCCallsTheButtonAction();
    void letterCOpensTheCalendar();
    void enterAndEscapeGoToTheWindow();
    void clickSelectsAllOnEntering();
    void clickIntoAnEmptyDateTypesFromItsStart_data();
    void clickIntoAnEmptyDateTypesFromItsStart();
    void acceptTypedDateKeepsEditing_data();
    void acceptTypedDateKeepsEditing();
    void buttonLayout();
    void wholeDateShowsBesideTheButton_data();
    void wholeDateShowsBesideTheButton();
    void glyphCount_data();
    void glyphCount();
};

void TestDateEdit::emptyDateShowsNothingUntilEntered()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.other->setFocus();
    // Zeros in every field are the rules' text for no date, so the value reads as kEmptyDate while
    // the text keeps the zeros.
    form.edit->setDateText(QStringLiteral("00/00/0000"));
    QCOMPARE(form.edit->DateValue(), kEmptyDate);
    QVERIFY(form.edit->DateEmpty());
    QCOMPARE(form.edit->DateText(), QStringLiteral("00/00/0000"));
    // Out of focus, an empty date shows nothing; only entering brings up the mask's blanks.
    QCOMPARE(form.edit->displayText(), QString());
    form.edit->setFocus();
    QCOMPARE(form.edit->displayText(), QStringLiteral("__/__/____"));
}

void TestDateEdit::enteringAppliesTheMaskAndSelectsAll()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.other->setFocus();
    form.edit->setDateValue(dayNumberFromDate(QDate(2025, 5, 20)));
    QVERIFY(!form.edit->isEditing());
    form.edit->setFocus();
    QVERIFY(form.edit->isEditing());
    // The mask escapes the separator and uses '_' for blanks, the form inputMaskFromEditMask gives
    // for "!99/99/9999;1;_".
    QCOMPARE(form.edit->inputMask(), QStringLiteral("00\\/00\\/0000;_"));
    QCOMPARE(form.edit->text(), QStringLiteral("20/05/2025"));
    // The whole date is selected so the first key typed replaces it.
    QCOMPARE(form.edit->selectedText(), QStringLiteral("20/05/2025"));
}

void TestDateEdit::enteringDoesNotReportAChange()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.other->setFocus();
    form.edit->setDateValue(dayNumberFromDate(QDate(2025, 5, 20)));
    int changes = 0;
    connect(form.edit, &TEvDateEdit::changed, form.edit, [&changes] { ++changes; });
    form.edit->setFocus();
    // Entering reformats the text under the mask but must not count as a change; the key typed
    // after it counts once.
    QCOMPARE(changes, 0);
    QTest::keyClick(form.edit, Qt::Key_1);
    QCOMPARE(changes, 1);
}

void TestDateEdit::leavingCompletesTheDate_data()
{
    // Worked rows, with today on 20 May 2025: "31022024" cuts day 31 to February 2024's 29;
    // "15132024" cuts month 13 to 12; "00002024" takes day and month from today; "7" fills only
    // the day, with month and year from today.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QDate>("value");
    QTest::newRow("31 Feb leap year") << "31022024"
                                      << "29/02/2024" << QDate(2024, 2, 29);
    QTest::newRow("31 Feb common year") << "31022023"
                                        << "28/02/2023" << QDate(2023, 2, 28);
    QTest::newRow("month 13") << "15132024"
                              << "15/12/2024" << QDate(2024, 12, 15);
    QTest::newRow("day and month zero") << "00002024"
                                        << "20/05/2024" << QDate(2024, 5, 20);
    QTest::newRow("month zero") << "31002025"
                                << "31/05/2025" << QDate(2025, 5, 31);
    QTest::newRow("day only") << "7"
                              << "07/05/2025" << QDate(2025, 5, 7);
    QTest::newRow("valid") << "01012000"
                           << "01/01/2000" << QDate(2000, 1, 1);
}

void TestDateEdit::leavingCompletesTheDate()
{
    QFETCH(QString, typed);
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.edit->setFocus();
    QTest::keyClicks(form.edit, typed);
    // Moving the focus away is what makes the field complete the text and leave edit mode.
    form.other->setFocus();
    QVERIFY(!form.edit->isEditing());
    QTEST(form.edit->text(), "shown");
    QFETCH(QDate, value);
    // The value is compared as a day number, the scale DateValue uses.
    QCOMPARE(form.edit->DateValue(), dayNumberFromDate(value));
}

void TestDateEdit::leavingCompletesWithTodaysDay()
{
    // Today is 31 May here, so the missing day becomes 31 and has to be cut to 29 for February
    // 2024.
    Form form(QDate(2025, 5, 31));
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.edit->setFocus();
    QTest::keyClicks(form.edit, QStringLiteral("00022024"));
    form.other->setFocus();
    QCOMPARE(form.edit->text(), QStringLiteral("29/02/2024"));
}

void TestDateEdit::untouchedTemplateLeavesTheDateEmpty()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.edit->setFocus();
    // Right after entering, the text is the blank template; leaving without typing keeps it and
    // leaves the date empty.
    const QString untouched = form.edit->text();
    form.other->setFocus();
    QCOMPARE(form.edit->text(), untouched);
    QVERIFY(form.edit->DateEmpty());
    QVERIFY(!form.edit->isEditing());
}

void TestDateEdit::rejectedDateKeepsTheFocus()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    int errors = 0;
    // With AssumeDefault off the field does not complete a bad date, so 31 February 2023 is
    // refused.
    form.edit->setAssumeDefault(false);
    form.edit->setOnDateError([&errors] { ++errors; });
    form.edit->setFocus();
    QTest::keyClicks(form.edit, QStringLiteral("31022023"));
    form.other->setFocus();
    QCOMPARE(errors, 1);
    // QTRY_VERIFY retries for a while, so the check also passes if the focus is given back through
    // the event loop after the leave.
    QTRY_VERIFY(form.edit->hasFocus());
    QVERIFY(form.edit->isEditing());
    // The refused text stays as typed and selected, ready to be overwritten, and no date is
    // stored.
    QCOMPARE(form.edit->text(), QStringLiteral("31/02/2023"));
    QCOMPARE(form.edit->selectedText(), QStringLiteral("31/02/2023"));
    QVERIFY(form.edit->DateEmpty());
}

void TestDateEdit::rejectionBeepsWithoutHandler()
{
    // Without OnDateError the rejection only beeps; the date is still refused.
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.edit->setAssumeDefault(false);
    form.edit->setFocus();
    // Month 13 is refused the same way as a bad day when AssumeDefault is off.
    QTest::keyClicks(form.edit, QStringLiteral("15132024"));
    form.other->setFocus();
    QTRY_VERIFY(form.edit->hasFocus());
    QCOMPARE(form.edit->text(), QStringLiteral("15/13/2024"));
}

void TestDateEdit::dotTypesTheSeparator()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.edit->setFocus();
    // Typing '/' moves on to the next field and leaves the rest of the current one blank, which
    // gives "1_/5_/2024".
    QTest::keyClicks(form.edit, QStringLiteral("1/5/2024"));
    const QString withSeparator = form.edit->displayText();
    form.edit->selectAll();
    // After selecting all, the same keys with '.' must give the same text, so the dot acts as the
    // separator.
    QTest::keyClicks(form.edit, QStringLiteral("1.5.2024"));
    QCOMPARE(form.edit->displayText(), withSeparator);
    QCOMPARE(withSeparator, QStringLiteral("1_/5_/2024"));
    form.other->setFocus();
    // Leaving pads the one-digit day and month with zeros.
    QCOMPARE(form.edit->text(), QStringLiteral("01/05/2024"));
}

void TestDateEdit::letterCCallsTheButtonAction()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    int clicks = 0;
    form.edit->setOnBtnClick([&clicks] { ++clicks; });
    form.edit->setFocus();
    // Both lower-case and shifted C must trigger the action, giving two calls.
    QTest::keyClick(form.edit, Qt::Key_C);
    QTest::keyClick(form.edit, Qt::Key_C, Qt::ShiftModifier);
    QCOMPARE(clicks, 2);
    // With the button disabled, the key does nothing either.
    form.edit->setEnabledBtn(false);
    QTest::keyClick(form.edit, Qt::Key_C);
    QCOMPARE(clicks, 2);
    form.edit->setEnabledBtn(true);
    // The button is shown so a real mouse click can reach it, making the third call.
    form.edit->setShowButton(true);
    QTest::mouseClick(form.edit->button(), Qt::LeftButton);
    QCOMPARE(clicks, 3);
}

void TestDateEdit::letterCOpensTheCalendar()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.edit->setFocus();
    QPointer<TFrmDateEdCal> opened;
    QDate shown;
    // The C key opens a modal calendar whose own event loop runs this zero-delay timer; it reads
    // the open dialog and rejects it so keyClick can return.
    QTimer::singleShot(0, this, [&] {
        opened = qobject_cast<TFrmDateEdCal*>(QApplication::activeModalWidget());
        if (opened) {
            shown = opened->activeDate();
            opened->reject();
        }
    });
    QTest::keyClick(form.edit, Qt::Key_C);
    // QPointer turns null if the dialog is deleted, so this also fails when the dialog is gone
    // before keyClick returns.
    QVERIFY(opened);
    QCOMPARE(opened->ownerEdit(), form.edit);
    // An empty field opens the calendar on today.
    QCOMPARE(shown, QDate(2025, 5, 20));
}

void TestDateEdit::enterAndEscapeGoToTheWindow()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    // Installed on the window, the recorder sees only the keys the field passes on to its parent.
    KeyRecorder recorder;
    form.window.installEventFilter(&recorder);
    form.edit->setFocus();
    QTest::keyClicks(form.edit, QStringLiteral("15"));
    const QString typed = form.edit->displayText();
    QTest::keyClick(form.edit, Qt::Key_Return);
    // Return must reach the window while the typed text stays as it was, not completed.
    QTRY_COMPARE(recorder.keys, QList<int>{Qt::Key_Return});
    QCOMPARE(form.edit->displayText(), typed);
    // Escape reaches the dialog's cancel action.
    QTest::keyClick(form.edit, Qt::Key_Escape);
    // A QDialog closes on Escape by rejecting, so the window hides with the Rejected result.
    QTRY_VERIFY(!form.window.isVisible());
    QCOMPARE(form.window.result(), int(QDialog::Rejected));
}

void TestDateEdit::clickSelectsAllOnEntering()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.edit->setDateValue(dayNumberFromDate(QDate(2024, 3, 15)));
    form.other->setFocus();
    // Point (20, 10) lands inside the text, where a plain line edit would place the cursor rather
    // than select.
    QTest::mouseClick(form.edit, Qt::LeftButton, {}, QPoint(20, 10));
    QVERIFY(form.edit->hasFocus());
    QCOMPARE(form.edit->selectedText(), QStringLiteral("15/03/2024"));
}

void TestDateEdit::clickIntoAnEmptyDateTypesFromItsStart_data()
{
    // focusedBefore says whether the field already had focus; x is where in the 82-pixel field the
    // click lands, with 75 lying past the last digit.
    QTest::addColumn<bool>("focusedBefore");
    QTest::addColumn<int>("x");
    QTest::newRow("focused, clicked into the year") << true << 60;
    QTest::newRow("focused, clicked into the month") << true << 30;
    QTest::newRow("focused, clicked past the text") << true << 75;
    QTest::newRow("clicked into the year from another field") << false << 60;
}

// Wherever the click lands, the digits of an empty date fill it from the day on.
void TestDateEdit::clickIntoAnEmptyDateTypesFromItsStart()
{
    QFETCH(bool, focusedBefore);
    QFETCH(int, x);
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.edit->setShowButton(false); // the whole width is text
    if (focusedBefore)
        form.edit->setFocus(Qt::TabFocusReason);
    else
        form.other->setFocus();
    QTest::mouseClick(form.edit, Qt::LeftButton, {}, QPoint(x, 10));
    QVERIFY(form.edit->hasFocus());
    QTest::keyClicks(form.edit, QStringLiteral("01012000"));
    // Wherever the click was, the eight digits fill day, month and year in order.
    QCOMPARE(form.edit->displayText(), QStringLiteral("01/01/2000"));
    form.other->setFocus();
    QCOMPARE(form.edit->DateValue(), dayNumberFromDate(QDate(2000, 1, 1)));
}

void TestDateEdit::acceptTypedDateKeepsEditing_data()
{
    // Worked rows with today on 20 May 2025: "150325" gets century 2000 for year 2025; "00000101"
    // keeps year 0101 and takes day and month from today; the last row, with completion off, keeps
    // the bad date as typed.
    QTest::addColumn<bool>("assumeDefault");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("31 Feb") << true << "31022024"
                            << "29/02/2024";
    QTest::newRow("day and month from today") << true << "00002024"
                                              << "20/05/2024";
    QTest::newRow("two-digit year") << true << "150325"
                                    << "15/03/2025";
    QTest::newRow("only the year, an old one") << true << "00000101"
                                               << "20/05/0101";
    QTest::newRow("valid") << true << "01012000"
                           << "01/01/2000";
    QTest::newRow("nothing typed") << true << QString() << "__/__/____";
    QTest::newRow("invalid, to be rejected on leaving") << false << "31022023"
                                                        << "31/02/2023";
}

// What a caller reads while the user is still in the field is the date leaving would give.
void TestDateEdit::acceptTypedDateKeepsEditing()
{
    QFETCH(bool, assumeDefault);
    QFETCH(QString, typed);
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.edit->setAssumeDefault(assumeDefault);
    form.edit->setFocus();
    QTest::keyClicks(form.edit, typed);
    // Completes the typed text in place without moving the focus.
    form.edit->acceptTypedDate();
    QTEST(form.edit->displayText(), "shown");
    QVERIFY(form.edit->hasFocus());
    QVERIFY(form.edit->isEditing());
    const QString accepted = form.edit->text();
    form.other->setFocus();
    // Only with completion on, since without it leaving refuses the bad date and keeps the focus,
    // as rejectedDateKeepsTheFocus shows.
    if (assumeDefault)
        QCOMPARE(form.edit->text(), accepted); // leaving changes nothing more
}

void TestDateEdit::buttonLayout()
{
    // Only geometry is read here, so the test does not wait for the window to become active.
    Form form;
    TEvDateEdit& edit = *form.edit;
    edit.setShowButton(true);
    const QWidget* panel = edit.button()->parentWidget();
    const int side = edit.button()->height();
    QVERIFY(side > 0);
    // The button is a square whose side is its own height, one pixel in from the panel's left
    // edge.
    QCOMPARE(edit.button()->geometry(), QRect(1, 0, side, side));
    QCOMPARE(panel->width(), side + 1);
    // The frame is the gap between the panel's right edge and the field's; with width 82 and the
    // panel ending at column 80, it is 1.
    const int frame = (edit.width() - panel->geometry().right() - 1);
    // The panel is inset by that frame at top and bottom, as at the right.
    QCOMPARE(panel->y(), frame);
    QCOMPARE(panel->height(), edit.height() - 2 * frame);
    // The right text margin is the button side plus 2, so the text never runs under the button.
    QCOMPARE(edit.textMargins().right(), side + 2);
    edit.setShowButton(false);
    // Hiding the button shrinks it and its panel to nothing and leaves a margin of 2.
    QCOMPARE(edit.button()->size(), QSize(0, 0));
    QCOMPARE(panel->size(), QSize(0, 0));
    QCOMPARE(edit.textMargins().right(), 2);
}

void TestDateEdit::wholeDateShowsBesideTheButton_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::newRow("DejaVu Sans 8") << "DejaVu Sans" << 8.0;
    QTest::newRow("DejaVu Sans 9") << "DejaVu Sans" << 9.0;
    QTest::newRow("Liberation Sans 8") << "Liberation Sans" << 8.0;
    QTest::newRow("DejaVu Sans Condensed 8") << "DejaVu Sans Condensed" << 8.0;
}

// In the main window's 82 pixels, the date shown while the field is not focused is the whole
// date, left of the calendar button, whatever face stands in for the one the field was sized for.
void TestDateEdit::wholeDateShowsBesideTheButton()
{
    QFETCH(QString, family);
    QFETCH(double, points);
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    TEvDateEdit& edit = *form.edit;
    QFont font(family);
    font.setPointSizeF(points);
    edit.setFont(font);
    edit.setShowButton(true);
    form.other->setFocus();
    edit.setDateText(QStringLiteral("28/08/2028"));
    QVERIFY(!edit.hasFocus());

    // The panel's left edge is where the text area ends.
    const int button = edit.button()->parentWidget()->x();
    // Only the columns left of the panel are scanned, so the button's own dark pixels are not
    // counted.
    const auto [first, last] = inkColumns(edit.grab().toImage(), button);
    QVERIFY(first >= 0);

    // A wide reference image on which the same text in the same font cannot be clipped.
    QImage whole(400, 40, QImage::Format_RGB32);
    whole.fill(Qt::white);
    {
        QPainter painter(&whole);
        painter.setFont(edit.displayFont());
        painter.setPen(Qt::black);
        painter.drawText(10, 30, edit.text());
    }
    const auto [wholeFirst, wholeLast] = inkColumns(whole, whole.width());
    // The ink widths may differ by one pixel, no more; a cut digit would make the field's ink
    // narrower.
    QVERIFY2(qAbs((last - first) - (wholeLast - wholeFirst)) <= 1,
             qPrintable(QStringLiteral("%1 of %2 pixels shown").arg(last - first + 1).arg(wholeLast - wholeFirst + 1)));
    // The text must end at least one pixel before the panel.
    QVERIFY(last < button - 1);
    // The field may shrink its font to fit, but to no less than three quarters of the set size,
    // which is 6 points for an 8-point font.
    QVERIFY(edit.displayFont().pointSizeF() >= points * 0.75); // still readable
}

void TestDateEdit::glyphCount_data()
{
    // Glyph strips are 13 pixels high: 26 and 52 pixels wide give 2 and 4 glyphs, while 65 wide
    // (five squares) and 30 wide (not a multiple) both give 1.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("glyphs");
    QTest::newRow("two glyphs") << QSize(26, 13) << 2;
    QTest::newRow("four glyphs") << QSize(52, 13) << 4;
    QTest::newRow("five is too many") << QSize(65, 13) << 1;
    QTest::newRow("not a multiple") << QSize(30, 13) << 1;
}

void TestDateEdit::glyphCount()
{
    QFETCH(QSize, size);
    // No window is needed, only the button's glyph bookkeeping.
    TEvDateEdit edit(rulesOn(QDate(2025, 5, 20)));
    QPixmap glyph(size);
    glyph.fill(Qt::red);
    edit.setGlyph(glyph);
    QTEST(edit.button()->numGlyphs(), "glyphs");
    // A null pixmap brings back a 26 by 13 default strip, read as two glyphs.
    edit.setGlyph(QPixmap());
    QCOMPARE(edit.Glyph().size(), QSize(26, 13));
    QCOMPARE(edit.button()->numGlyphs(), 2);
}

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestDateEdit)
#include "tst_date_edit.moc"
