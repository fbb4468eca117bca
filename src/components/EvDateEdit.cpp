/*
 * Holds a date as a day number in FDate and switches a QLineEdit between two states. In the
 * editing state, entered on real focus, an input mask applies and QLineEdit paints. In the showing
 * state, paintShowing draws the text itself, shrinking the font to fit. Every text change
 * re-parses FDate, entering applies the mask, and leaving goes through leaveDate, which completes
 * the text or reports an error and takes the focus back. DateTextRules does all parsing,
 * formatting and masking, and a right text margin keeps typing clear of the button panel.
 */
#include "components/EvDateEdit.h"

#include "components/CalendarPlacement.h"
#include "components/DayNumber.h"
#include "components/EvBtnDateEdit.h"
#include "components/FrmDateEdCal.h"
#include "components/Pictures.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace auditra {

namespace {
// Focus that moves because a whole window is (de)activated, or a pop-up opens, does not enter
// or leave the field: the field stays the focus of its own window.
bool isWindowFocusChange(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}
} // namespace

TEvDateEdit::TEvDateEdit(QWidget* parent) : TEvDateEdit(DateTextRules(), parent) {}

TEvDateEdit::TEvDateEdit(DateTextRules rules, QWidget* parent)
    : QLineEdit(parent), m_rules(std::move(rules)), FDate(kEmptyDate), FWinBack(new QWidget(this))
{
    // The button lives in the FWinBack panel, so LayoutButton places the panel within the edit and
    // the button within the panel.
    FButton = new TEvBtnDateEdit(FWinBack);
    connect(FButton, &QAbstractButton::clicked, this, &TEvDateEdit::CalendarButtonClick);
    // Keeps FDate in step with every change of text, whether typed or set by code.
    connect(this, &QLineEdit::textChanged, this, &TEvDateEdit::followText);
    setGlyph(QPixmap());
    // Layout comes first so that SetEditRect reads the button's final width.
    LayoutButton();
    SetEditRect();
}

void TEvDateEdit::setDateValue(double value)
{
    FDate = value;
    RefreshDateDisplay();
}

QString TEvDateEdit::DateText() const
{
    return m_rules.DateToText(m_rules.DateDisplayFormat(), FDate);
}

void TEvDateEdit::setDateText(const QString& value)
{
    FDate = m_rules.TextToDate(m_rules.NormalizeDateText(value));
    RefreshDateDisplay();
}

bool TEvDateEdit::DateEmpty() const
{
    return FDate == kEmptyDate;
}

void TEvDateEdit::setBaseChar(QChar value)
{
    // A null character or the current one changes nothing; any other rebuilds the mask and the
    // text.
    if (value == m_rules.BaseChar() || value.isNull())
        return;
    m_rules.setBaseChar(value);
    ApplyMask();
    RefreshDateDisplay();
    update();
}

void TEvDateEdit::setCentury(bool value)
{
    if (value == m_rules.Century())
        return;
    m_rules.setCentury(value);
    ApplyMask();
    RefreshDateDisplay();
    update();
}

void TEvDateEdit::setGlyph(const QPixmap& value)
{
    FGlyph = value.isNull() ? calendarGlyph() : value;
    ButtonGlyphChanged();
}

void TEvDateEdit::setHintBtn(const QString& value)
{
    if (value == FHintBtn)
        return;
    FHintBtn = value;
    FButton->setToolTip(value);
}

void TEvDateEdit::setShowButton(bool value)
{
    FShowButton = value;
    LayoutButton();
    SetEditRect();
    update();
}

bool TEvDateEdit::EnabledBtn() const
{
    // isEnabledTo(this) reports the button's own setting, whether or not this edit itself is
    // disabled.
    return FButton->isEnabledTo(this);
}

void TEvDateEdit::setEnabledBtn(bool value)
{
    FButton->setEnabled(value);
}

void TEvDateEdit::ShowCalendar()
{
    TFrmDateEdCal& calendar = TFrmDateEdCal::shared(window());
    const QPoint origin = mapToGlobal(clientRect().topLeft());
    calendar.move(calendarPosition(origin, size(), calendar.size(), screen()->virtualGeometry()));
    calendar.setOwnerEdit(this);
    // An empty date opens the calendar on today as the rules give it.
    calendar.setActiveDate(DateEmpty() ? m_rules.today() : dateFromDayNumber(FDate));
    calendar.FillMonth();
    calendar.exec();
}

void TEvDateEdit::ApplyMask()
{
    // The value is read before the mask changes, and the text is cleared first so the old text is
    // not forced through the new mask. An empty date leaves the field empty.
    const double value = m_rules.TextToDate(m_rules.NormalizeDateText(text()));
    clear();
    setInputMask(inputMaskFromEditMask(m_rules.GetMaskText()));
    setText(value == kEmptyDate ? QString() : m_rules.DateToText(m_rules.DateDisplayFormat(), value));
}

void TEvDateEdit::RefreshDateDisplay()
{
    if (FDate == kEmptyDate) {
        // The empty date drops the mask too, so not even the separators are shown.
        setInputMask(QString());
        clear();
    } else {
        // Through the mask while editing, as plain text while showing: the same text either way.
        setText(m_rules.DateToText(m_rules.DateDisplayFormat(), FDate));
    }
    if (hasFocus())
        selectAll();
}

QRect TEvDateEdit::clientRect() const
{
    if (!hasFrame())
        return rect();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    return rect().adjusted(frame, frame, -frame, -frame);
}

void TEvDateEdit::LayoutButton()
{
    if (!FShowButton) {
        FWinBack->setGeometry(0, 0, 0, 0);
        FButton->setGeometry(0, 0, 0, 0);
        return;
    }
    const QRect client = clientRect();
    const int side = client.height();
    // The panel is one pixel wider than the square button, which sits at its x 1. With a client
    // rect at x 2, width 96 and height 17, the panel spans x 80 to 97 and the button 81 to 97.
    FWinBack->setGeometry(client.x() + client.width() - side - 1, client.y(), side + 1, side);
    FButton->setGeometry(1, 0, side, side);
}

void TEvDateEdit::SetEditRect()
{
    // The text stops two pixels before the button.
    setTextMargins(0, 0, FButton->width() + 2, 0);
}

void TEvDateEdit::ButtonGlyphChanged()
{
    FButton->setGlyph(FGlyph);
}

void TEvDateEdit::CalendarButtonClick()
{
    if (FOnBtnClick)
        FOnBtnClick();
    else
        ShowCalendar();
}

void TEvDateEdit::followText()
{
    // FDate always follows the text; changed is held back only while focusInEvent masks the text.
    FDate = m_rules.TextToDate(m_rules.NormalizeDateText(text()));
    if (!FSettingMask)
        emit changed();
}

void TEvDateEdit::focusInEvent(QFocusEvent* event)
{
    // Coming back from window activation or a pop-up while still editing keeps the text and
    // selection as they were.
    if (FFocused && isWindowFocusChange(event->reason())) {
        QLineEdit::focusInEvent(event);
        return;
    }
    FSettingMask = true;
    // The mask is applied only on a fresh entry. When leaveDate took the focus back, FFocused is
    // still true and the rejected text stays as typed.
    if (!FFocused)
        ApplyMask();
    QLineEdit::focusInEvent(event);
    selectAll();
    FFocused = true;
    // The press that brings the focus would otherwise put the caret down and undo selectAll, so
    // mousePressEvent selects again.
    m_selectAllOnPress = event->reason() == Qt::MouseFocusReason;
    update();
    FSettingMask = false;
}

void TEvDateEdit::focusOutEvent(QFocusEvent* event)
{
    // The field stays in its editing state across window switches: no check is made, and FFocused
    // stays set.
    if (isWindowFocusChange(event->reason())) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    // When the date is rejected, QLineEdit never sees the focus leave.
    if (leaveDate())
        QLineEdit::focusOutEvent(event);
}

bool TEvDateEdit::leaveDate()
{
    const QString typed = m_rules.NormalizeDateText(text());
    if (rejectsDate(typed)) {
        if (FOnDateError)
            FOnDateError();
        else
            QApplication::beep();
        selectAll();
        // The focus is already on its way elsewhere; take it back once that move is over.
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        return false;
    }
    completeDate(typed);
    FFocused = false;
    FDate = m_rules.TextToDate(text());
    update();
    return true;
}

void TEvDateEdit::acceptTypedDate()
{
    if (!FFocused)
        return;
    const QString typed = m_rules.NormalizeDateText(text());
    if (!rejectsDate(typed))
        completeDate(typed);
}

bool TEvDateEdit::rejectsDate(const QString& typed) const
{
    // With AssumeDefault set, or for an empty text, nothing is rejected, so an empty field can
    // always be left.
    return !FAssumeDefault && !DateTextRules::IsDateTextEmpty(typed) && !m_rules.IsDateTextValid(typed);
}

void TEvDateEdit::completeDate(const QString& typed)
{
    if (DateTextRules::IsDateTextEmpty(typed))
        return;
    const QString completed = m_rules.CompleteDateText(typed);
    if (completed != text())
        setText(completed);
}

void TEvDateEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        // Not typed: the window gets the key, for its default or cancel action and its own keys.
        QCoreApplication::postEvent(window(), new QKeyEvent(QEvent::KeyPress, key, event->modifiers(), event->text()));
        return;
    }
    const QString typed = event->text();
    // "C" opens the calendar only while the button is enabled; otherwise it reaches QLineEdit like
    // any other key.
    if ((typed == u"C" || typed == u"c") && EnabledBtn()) {
        CalendarButtonClick();
        return;
    }
    const QChar separator = m_rules.separator();
    if (typed == u"." && separator != u'.') {
        // "." is replayed as the separator key, with the upper-case Unicode value Qt uses as the
        // code of character keys: with separator "/" both the key and the text become "/".
        QKeyEvent asSeparator(QEvent::KeyPress, separator.toUpper().unicode(), event->modifiers(), QString(separator));
        QLineEdit::keyPressEvent(&asSeparator);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEvDateEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // Only the first press after the focus came by mouse selects all; later presses place the
    // caret as usual.
    if (m_selectAllOnPress) {
        m_selectAllOnPress = false;
        selectAll();
    } else if (FFocused && event->button() == Qt::LeftButton && DateTextRules::IsDateTextEmpty(text())) {
        // Digits typed into an empty mask fill it from where the caret is: a click into the year
        // would put the day there. An empty date is typed from its first digit.
        setCursorPosition(0);
    }
}

void TEvDateEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    LayoutButton();
    SetEditRect();
}

void TEvDateEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus())
        QLineEdit::paintEvent(event);
    else
        paintShowing();
}

void TEvDateEdit::paintShowing()
{
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    if (DateEmpty())
        return;
    // Only the Active or Disabled colours are used, so the shown date does not change colour with
    // window activation.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.setFont(displayFont());
    painter.drawText(showingTextArea(), int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, text());
}

QRect TEvDateEdit::showingTextArea() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The text starts where the edit itself puts it, so that it does not jump on entering, and may
    // use everything up to the button: a date is left-aligned and needs no margin on its right.
    constexpr int kHorizontalMargin = 2;
    constexpr int kVerticalMargin = 1;
    QRect area = style()
                     ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                     .adjusted(textMargins().left() + kHorizontalMargin, kVerticalMargin, 0, -kVerticalMargin);
    // The text runs to one pixel before the button panel, or to 2 pixels inside the client rect
    // when there is no button.
    const int right = FShowButton ? FWinBack->x() - 1 : clientRect().right() - kHorizontalMargin;
    area.setRight(right);
    return area;
}

QFont TEvDateEdit::displayFont() const
{
    QFont shown = font();
    const QString date = text();
    const int room = showingTextArea().width();
    if (date.isEmpty() || room <= 0 || QFontMetricsF(shown).horizontalAdvance(date) <= room)
        return shown;
    // A face wider than the one the field was sized for would cut the year off: the date is
    // shown a little smaller instead, whole.
    const bool points = shown.pointSizeF() > 0;
    qreal size = points ? shown.pointSizeF() : qreal(shown.pixelSize());
    const qreal step = points ? 0.25 : 1.0;
    // Point fonts shrink by 0.25 pt per step and pixel fonts by 1 px, down to 0.5 pt or 2 px. If
    // nothing fits, the smallest size tried is returned.
    while (size > 2 * step) {
        size -= step;
        if (points)
            shown.setPointSizeF(size);
        else
            shown.setPixelSize(int(size));
        if (QFontMetricsF(shown).horizontalAdvance(date) <= room)
            break;
    }
    return shown;
}

} // namespace auditra
