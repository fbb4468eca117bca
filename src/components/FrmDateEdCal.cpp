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
constexpr quint32 BackColor = 4194304;        // red 0, green 0, blue 64
constexpr quint32 ActiveTitleColor = 5456939; // red 43, green 68, blue 83

QToolButton* GlyphButton(QWidget* parent, const QRect& geometry, const QPixmap& glyph)
{
    auto* button = new QToolButton(parent);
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
    back.setColor(QPalette::Window, ColorFromNumber(BackColor));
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
    m_btnPrior = GlyphButton(upDownMonth, QRect(0, 0, 15, 13), ArrowGlyph(Qt::LeftArrow));
    m_btnNext = GlyphButton(upDownMonth, QRect(15, 0, 15, 13), ArrowGlyph(Qt::RightArrow));
    m_btnClose = GlyphButton(m_panMonth, QRect(159, 1, 15, 13), CloseGlyph());

    m_strGrid = new DayGrid(panBack);
    m_strGrid->setGeometry(1, 17, 177, 113);
    m_strGrid->installEventFilter(this);
    const QStringList dayNames = ShortDayNames();
    for (int column = 0; column < CalendarColumns; ++column)
        m_strGrid->SetCell(column, 0, dayNames.at(column));

    connect(m_strGrid, &DayGrid::CellSelected, this, &TFrmDateEdCal::StrGridSelectCell);
    connect(m_strGrid, &DayGrid::Picked, this, &TFrmDateEdCal::PickActiveDate);
    connect(m_strGrid, &DayGrid::Cancelled, this, &QDialog::reject);
    connect(m_btnClose, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_btnPrior, &QAbstractButton::clicked, this,
            [this] { StepMonth(-1, QGuiApplication::keyboardModifiers()); });
    connect(m_btnNext, &QAbstractButton::clicked, this, [this] { StepMonth(1, QGuiApplication::keyboardModifiers()); });
    SetTitleActive(false);
}

TFrmDateEdCal& TFrmDateEdCal::Shared(QWidget* window)
{
    static QPointer<TFrmDateEdCal> shared;
    if (!shared)
        shared = new TFrmDateEdCal(window);
    else if (shared->parentWidget() != window)
        shared->setParent(window, shared->windowFlags());
    return *shared;
}

void TFrmDateEdCal::FillMonth()
{
    m_sheetStart = MonthSheetStart(FActiveDate);
    for (int row = 1; row < CalendarRows; ++row) {
        for (int column = 0; column < CalendarColumns; ++column) {
            const QDate day = SheetCellDate(m_sheetStart, column, row);
            const bool otherMonth = day.month() != FActiveDate.month() || day.year() != FActiveDate.year();
            m_strGrid->SetCell(column, row, QString::number(day.day()), otherMonth);
        }
    }
    m_panMonth->setText(MonthTitle(FActiveDate));
    FChangingCel = true;
    m_strGrid->Select(SheetCellOf(m_sheetStart, FActiveDate));
    FChangingCel = false;
}

void TFrmDateEdCal::StepMonth(int step, Qt::KeyboardModifiers modifiers)
{
    FActiveDate = StepActiveDate(FActiveDate, step, modifiers);
    FillMonth();
}

void TFrmDateEdCal::StrGridSelectCell(int column, int row)
{
    if (FChangingCel)
        return;
    const QDate before = FActiveDate;
    FActiveDate = SheetCellDate(m_sheetStart, column, row);
    if (FActiveDate.month() != before.month() || FActiveDate.year() != before.year())
        FillMonth();
}

void TFrmDateEdCal::PickActiveDate()
{
    if (FOnwerEdt) {
        FOnwerEdt->SetDateValue(DayNumberFromDate(FActiveDate));
        FOnwerEdt->setFocus(Qt::OtherFocusReason);
        FOnwerEdt->selectAll();
    }
    accept();
}

void TFrmDateEdCal::SetTitleActive(bool active)
{
    QPalette title = m_panMonth->palette();
    title.setColor(QPalette::Window, active ? ColorFromNumber(ActiveTitleColor) : ColorFromNumber(clInactiveCaption));
    title.setColor(QPalette::WindowText, active ? QColor(Qt::white) : ColorFromNumber(clInactiveCaptionText));
    m_panMonth->setPalette(title);
}

bool TFrmDateEdCal::event(QEvent* event)
{
    // Window (de)activation, rather than the activation change, also reaches a calendar that sits
    // inside another window.
    if (event->type() == QEvent::WindowActivate) {
        SetTitleActive(true);
    } else if (event->type() == QEvent::WindowDeactivate) {
        SetTitleActive(false);
        if (isVisible() && FOnwerEdt && FOnwerEdt->AutoHideCalendar())
            reject();
    }
    return QDialog::event(event);
}

bool TFrmDateEdCal::eventFilter(QObject* watched, QEvent* event)
{
    // The window has no frame: it is dragged by its title bar or its grid.
    if (event->type() == QEvent::MouseButtonPress) {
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
    return QDialog::eventFilter(watched, event);
}

} // namespace auditra
