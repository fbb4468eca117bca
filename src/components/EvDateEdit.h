#pragma once
// A one-line date field. While it has the focus it is a masked field (day, month, year, digits
// only); on leaving it completes or rejects the date and from then on shows the formatted date,
// or nothing for the empty date. Its value is a day number (DateValue) and a text (DateText).
// An optional button at its right end opens the shared month calendar.
#include "components/DateTextRules.h"

#include <QLineEdit>
#include <QPixmap>

#include <functional>
#include <utility>

namespace auditra {

class TEvBtnDateEdit;

class TEvDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEvDateEdit(QWidget* parent = nullptr);
    // rules carries the separator and the source of "today".
    explicit TEvDateEdit(DateTextRules rules, QWidget* parent = nullptr);

    const DateTextRules& rules() const { return m_rules; }

    double DateValue() const { return FDate; }
    void setDateValue(double value);
    QString DateText() const;
    void setDateText(const QString& value);
    bool DateEmpty() const;

    // On leaving, an invalid date is corrected (true) instead of rejected (false).
    bool AssumeDefault() const { return FAssumeDefault; }
    void setAssumeDefault(bool value) { FAssumeDefault = value; }
    // The calendar closes as soon as it stops being the active window.
    bool AutoHideCalendar() const { return FAutoHideCalendar; }
    void setAutoHideCalendar(bool value) { FAutoHideCalendar = value; }
    QChar BaseChar() const { return m_rules.BaseChar(); }
    void setBaseChar(QChar value);
    bool Century() const { return m_rules.Century(); }
    void setCentury(bool value);
    int OverCentury() const { return m_rules.OverCentury(); }
    void setOverCentury(int value) { m_rules.setOverCentury(value); }
    // A null picture restores the built-in calendar glyph.
    QPixmap Glyph() const { return FGlyph; }
    void setGlyph(const QPixmap& value);
    QString HintBtn() const { return FHintBtn; }
    void setHintBtn(const QString& value);
    bool ShowButton() const { return FShowButton; }
    void setShowButton(bool value);
    bool EnabledBtn() const;
    void setEnabledBtn(bool value);
    TEvBtnDateEdit* button() const { return FButton; }

    // When set, the button (and "C") call it instead of opening the calendar.
    void setOnBtnClick(std::function<void()> handler) { FOnBtnClick = std::move(handler); }
    // When set, it is called instead of the beep when an invalid date is rejected.
    void setOnDateError(std::function<void()> handler) { FOnDateError = std::move(handler); }

    // True while the field is in its editing state (mask applied).
    bool isEditing() const { return FFocused; }
    // While editing: the text becomes the date the rules make of what was typed, as leaving the
    // field would make it, and the field stays in its editing state. A date that leaving would
    // reject (AssumeDefault false) stays as typed. For a caller about to read the field while the
    // user is still in it.
    void acceptTypedDate();

    // Opens the month calendar under the field, modally.
    void ShowCalendar();

    // The font of the date while the field is not focused: its own font, or a smaller size of it
    // when the date would not fit whole beside the button.
    QFont displayFont() const;

signals:
    // The text changed, other than while the field applies its mask on entering.
    void changed();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyMask();
    void RefreshDateDisplay();
    void LayoutButton();
    void SetEditRect();
    void ButtonGlyphChanged();
    void CalendarButtonClick();
    void followText();
    // False when the date is rejected and the field keeps the focus.
    bool leaveDate();
    // True when leaving with the normalised text would reject it.
    bool rejectsDate(const QString& typed) const;
    // The text becomes the completed date, unless nothing was typed.
    void completeDate(const QString& typed);
    void paintShowing();
    // Where the date is drawn while the field is not focused.
    QRect showingTextArea() const;
    QRect clientRect() const;

    DateTextRules m_rules;
    bool FAssumeDefault = true;
    bool FAutoHideCalendar = true;
    TEvBtnDateEdit* FButton = nullptr;
    double FDate;
    bool FFocused = false;
    QPixmap FGlyph;
    QString FHintBtn;
    bool FSettingMask = false;
    bool FShowButton = false;
    QWidget* FWinBack = nullptr;
    // Set when a mouse press brings the focus, so that the press selects all the text.
    bool m_selectAllOnPress = false;
    std::function<void()> FOnBtnClick;
    std::function<void()> FOnDateError;
};

} // namespace auditra
