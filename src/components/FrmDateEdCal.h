#pragma once
// The small borderless month calendar of the date edits, shared by every field of the program.
// A day is picked with a double click or Enter; Escape, the close button or (with the field's
// AutoHideCalendar) leaving the window closes it without a choice.
#include <QDate>
#include <QDialog>
#include <QPointer>

class QAbstractButton;
class QLabel;

namespace auditra {

class DayGrid;
class TEvDateEdit;

class TFrmDateEdCal : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDateEdCal(QWidget* parent = nullptr);

    // The calendar of the program, created on first use and kept while the window that holds
    // it lives; it follows the field's window when another one asks for it.
    static TFrmDateEdCal& shared(QWidget* window);

    TEvDateEdit* ownerEdit() const { return FOnwerEdt; }
    void setOwnerEdit(TEvDateEdit* edit) { FOnwerEdt = edit; }
    // The highlighted day; its month is the month shown once FillMonth runs.
    QDate activeDate() const { return FActiveDate; }
    void setActiveDate(QDate date) { FActiveDate = date; }
    // Lays out the month of the active date and selects its day.
    void FillMonth();
    // The arrow buttons: step +1 or -1; Shift moves by years, Ctrl by decades, else by months.
    void stepMonth(int step, Qt::KeyboardModifiers modifiers);

    // The title bar; its text is the month shown, e.g. "Janeiro/2000".
    QLabel* PanMonth() const { return m_panMonth; }
    DayGrid* StrGrid() const { return m_strGrid; }
    QAbstractButton* priorButton() const { return m_priorButton; }
    QAbstractButton* nextButton() const { return m_nextButton; }
    QAbstractButton* BtnClose() const { return m_btnClose; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void strGridSelectCell(int column, int row);
    void pickActiveDate();
    void setTitleActive(bool active);

    QDate FActiveDate;
    // The date of row 1, column 0 of the month shown.
    QDate m_sheetStart;
    bool FChangingCel = false;
    int FLastX = 0;
    int FLastY = 0;
    QPointer<TEvDateEdit> FOnwerEdt;

    QLabel* m_panMonth = nullptr;
    DayGrid* m_strGrid = nullptr;
    QAbstractButton* m_priorButton = nullptr;
    QAbstractButton* m_nextButton = nullptr;
    QAbstractButton* m_btnClose = nullptr;
};

} // namespace auditra
