#pragma once
// The result grid's context menu (the window's layout stays as it is): "Copiar linha" puts the
// current row's visible columns, as the grid shows them, on the clipboard, separated by tabs;
// "Exportar CSV..." asks the window to export the result. A right click first makes the row
// under the mouse the current one, as in a spreadsheet; the menu key opens the menu at the
// current cell.
#include <QObject>
#include <QString>

#include <functional>

class QContextMenuEvent;
class QMenu;
class QTableView;

namespace auditra {

class LogGridMenu : public QObject {
    Q_OBJECT
public:
    // Belongs to the grid.
    LogGridMenu(QTableView* grid, std::function<void()> exportCsv);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(const QContextMenuEvent& event);
    void copyRow();

    QTableView* m_grid;
    QMenu* m_menu;
    std::function<void()> m_exportCsv;
};

// The save dialog of "Exportar CSV...", offering Log.csv in the user's documents folder; empty
// when the user closes it.
QString askCsvFile(QWidget* parent);

} // namespace auditra
