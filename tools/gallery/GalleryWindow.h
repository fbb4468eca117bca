#pragma once
// One window with the date edits, the open calendar, the gauges and the wait window.
#include <QWidget>

namespace auditra {

class TEvDateEdit;

class GalleryWindow : public QWidget {
    Q_OBJECT
public:
    explicit GalleryWindow(QWidget* parent = nullptr);

    // The date edit shown in its editing state; it needs the focus once the window is active.
    TEvDateEdit* editingDate() const { return m_editingDate; }

private:
    QWidget* dateEdits();
    QWidget* openCalendar();
    QWidget* gauges();
    QWidget* waitWindow();

    TEvDateEdit* m_editingDate = nullptr;
};

} // namespace auditra
