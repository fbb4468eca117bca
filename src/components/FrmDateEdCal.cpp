/*
 * Builds the calendar dialog from a title label, which holds the arrow and close buttons, placed
 * above a day grid, and keeps FActiveDate, the sheet start and the grid's selection in step.
 * FillMonth derives the sheet from the active date and writes all of the day rows. Grid selection
 * and the arrow buttons change the active date; the grid's picked signal writes that date to the
 * owner edit as a day number. The dialog also filters its title and grid so it can be dragged, and
 * it recolours the title when it is activated or deactivated.
 */
#include "components/FrmDateEdCal.h"

#include "components/CalendarMonth.h"
#include "components/ColorNumber.h"
#include "components/DayGrid.h"
#include "components/DayNumber.h"
#include "components/EvDateEdit.h"
#include "components/Pictures.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace auditra {

namespace {
constexpr quint32 kBackColor = 4194304;        // red 0, green 0, blue 64
constexpr quint32 kActiveTitleColor = 5456939; // red 43, green 68, blue 83

QToolButton* glyphButton(QWidget* parent, const QRect& geometry, const QPixmap& glyph)
{
    auto* button = new QToolButton(parent);
    // The buttons take no focus, so clicking one does not take the focus away from the widget that
    // holds it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(geometry);
    button->setIcon(QIcon(glyph));
    button->setIconSize(glyph.size());
    return button;
}
} // namespace

TFrmDateEdCal::TFrmDateEdCal(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFixedSize(179, 131);
    QPalette back = palette();
    back.setColor(QPalette::Window, colorFromNumber(kBackColor));
    setPalette(back);
    setAutoFillBackground(true);
    QFont small(QStringLiteral("Tahoma"));
    small.setPointSize(8);
    setFont(small);

    // The navy window shows as a one-pixel frame around the panel's contents.
    auto* panBack = new QWidget(this);
    panBack->setGeometry(rect());

    m_panMonth = new QLabel(QStringLiteral("Janeiro/2000"), panBack);
    m_panMonth->setGeometry(1, 1, 177, 16);
    m_panMonth->setAutoFillBackground(true);
    m_panMonth->setContentsMargins(3, 0, 3, 0);
    m_panMonth->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_panMonth->installEventFilter(this);

    auto* upDownMonth = new QWidget(m_panMonth);
    upDownMonth->setGeometry(127, 1, 30, 13);
    m_priorButton = glyphButton(upDownMonth, QRect(0, 0, 15, 13), arrowGlyph(Qt::LeftArrow));
    m_nextButton = glyphButton(upDownMonth, QRect(15, 0, 15, 13), arrowGlyph(Qt::RightArrow));
    m_btnClose = glyphButton(m_panMonth, QRect(159, 1, 15, 13), closeGlyph());

    m_strGrid = new DayGrid(panBack);
    m_strGrid->setGeometry(1, 17, 177, 113);
    m_strGrid->installEventFilter(this);
    const QStringList dayNames = shortDayNames();
    // Row 0 of the grid holds the day names; FillMonth writes only rows 1 and below.
    for (int column = 0; column < kCalendarColumns; ++column)
        m_strGrid->setCell(column, 0, dayNames.at(column));

    connect(m_strGrid, &DayGrid::cellSelected, this, &TFrmDateEdCal::strGridSelectCell);
    connect(m_strGrid, &DayGrid::picked, this, &TFrmDateEdCal::pickActiveDate);
    connect(m_strGrid, &DayGrid::cancelled, this, &QDialog::reject);
    connect(m_btnClose, &QAbstractButton::clicked, this, &QDialog::reject);
    // The modifiers are read when the click arrives, so holding Shift or Ctrl during the click
    // picks the step size.
    connect(m_priorButton, &QAbstractButton::clicked, this,
            [this] { stepMonth(-1, QGuiApplication::keyboardModifiers()); });
    connect(m_nextButton, &QAbstractButton::clicked, this,
            [this] { stepMonth(1, QGuiApplication::keyboardModifiers()); });
    setTitleActive(false);
}

TFrmDateEdCal& TFrmDateEdCal::shared(QWidget* window)
{
    // The QPointer turns null when the calendar is destroyed along with its parent window, and the
    // next call then creates a new calendar.
    static QPointer<TFrmDateEdCal> calendar;
    if (!calendar)
        calendar = new TFrmDateEdCal(window);
    else if (calendar->parentWidget() != window)
        calendar->setParent(window, calendar->windowFlags());
    return *calendar;
}

void TFrmDateEdCal::FillMonth()
{
    m_sheetStart = monthSheetStart(FActiveDate);
    for (int row = 1; row < kCalendarRows; ++row) {
        for (int column = 0; column < kCalendarColumns; ++column) {
            const QDate day = sheetCellDate(m_sheetStart, column, row);
            // The days of the neighbouring months that fill out the sheet are flagged to setCell.
            const bool otherMonth = day.month() != FActiveDate.month() || day.year() != FActiveDate.year();
            m_strGrid->setCell(column, row, QString::number(day.day()), otherMonth);
        }
    }
    m_panMonth->setText(monthTitle(FActiveDate));
    // FChangingCel tells strGridSelectCell that this selection comes from here, so it neither
    // resets the active date nor refills the month a second time.
    FChangingCel = true;
    m_strGrid->select(sheetCellOf(m_sheetStart, FActiveDate));
    FChangingCel = false;
}

void TFrmDateEdCal::stepMonth(int step, Qt::KeyboardModifiers modifiers)
{
    FActiveDate = stepActiveDate(FActiveDate, step, modifiers);
    FillMonth();
}

void TFrmDateEdCal::strGridSelectCell(int column, int row)
{
    if (FChangingCel)
        return;
    const QDate before = FActiveDate;
    // Choosing a day from a neighbouring month, such as one in the last row that belongs to the
    // next month, makes that month active and lays out the sheet again.
    FActiveDate = sheetCellDate(m_sheetStart, column, row);
    if (FActiveDate.month() != before.month() || FActiveDate.year() != before.year())
        FillMonth();
}

void TFrmDateEdCal::pickActiveDate()
{
    if (FOnwerEdt) {
        // FOnwerEdt is a QPointer: if the edit is destroyed while the calendar is open, it reads
        // as null and only the dialog closes.
        FOnwerEdt->setDateValue(dayNumberFromDate(FActiveDate));
        FOnwerEdt->setFocus(Qt::OtherFocusReason);
        FOnwerEdt->selectAll();
    }
    accept();
}

void TFrmDateEdCal::setTitleActive(bool active)
{
    QPalette title = m_panMonth->palette();
    title.setColor(QPalette::Window, active ? colorFromNumber(kActiveTitleColor) : colorFromNumber(clInactiveCaption));
    title.setColor(QPalette::WindowText, active ? QColor(Qt::white) : colorFromNumber(clInactiveCaptionText));
    m_panMonth->setPalette(title);
}

bool TFrmDateEdCal::event(QEvent* event)
{
    // Window (de)activation, rather than the activation change, also reaches a calendar that sits
    // inside another window.
    if (event->type() == QEvent::WindowActivate) {
        setTitleActive(true);
    } else if (event->type() == QEvent::WindowDeactivate) {
        setTitleActive(false);
        // Rejects only while visible, so a hidden calendar that loses activation does not reject a
        // second time.
        if (isVisible() && FOnwerEdt && FOnwerEdt->AutoHideCalendar())
            reject();
    }
    return QDialog::event(event);
}

bool TFrmDateEdCal::eventFilter(QObject* watched, QEvent* event)
{
    // The window has no frame: it is dragged by its title bar or its grid.
    if (event->type() == QEvent::MouseButtonPress) {
        // The press point is kept in the watched widget's coordinates. Because that widget moves
        // with the dialog, a move seen at (14,7) after a press at (10,5) shifts the dialog by
        // (4,2).
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        FLastX = at.x();
        FLastY = at.y();
    } else if (event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons().testFlag(Qt::LeftButton)) {
            const QPoint at = mouse->position().toPoint();
            move(x() + at.x() - FLastX, y() + at.y() - FLastY);
        }
    }
    // The events are not consumed, so the grid and the title still handle the press and the move
    // themselves.
    return QDialog::eventFilter(watched, event);
}

} // namespace auditra
