#pragma once
// The day grid of the date calendar: 7 x 7 cells of 25 x 15 pixels, row 0 fixed (the day names),
// one selected cell moved by click, arrow keys and Tab. Days of other months are drawn grey.
#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>

namespace auditra {

class DayGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int CellWidth = 25;
    static constexpr int CellHeight = 15;

    explicit DayGrid(QWidget* parent = nullptr);

    // dimmed: the cell shows a day of another month.
    void SetCell(int column, int row, const QString& text, bool dimmed = false);
    QString CellText(int column, int row) const;
    bool CellDimmed(int column, int row) const;

    // Column (x) and row (y) of the selected cell.
    QPoint Selection() const { return m_selection; }
    // Moves the selection to a day cell and reports it through CellSelected.
    void Select(QPoint cell);
    // The cell rectangle; the fixed row is followed by a one-pixel line.
    static QRect CellRect(int column, int row);

signals:
    void CellSelected(int column, int row);
    // Double click or Enter.
    void Picked();
    // Escape.
    void Cancelled();

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Cell {
        QString text;
        bool dimmed = false;
    };
    static int CellIndex(int column, int row);
    // Moves by whole cells, staying on the day rows; Tab steps run on across rows.
    void MoveSelection(int columns, int rows);
    void StepSelection(int cells);

    std::array<Cell, 49> m_cells;
    QPoint m_selection{0, 1};
};

} // namespace auditra
