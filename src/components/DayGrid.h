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
    static constexpr int kCellWidth = 25;
    static constexpr int kCellHeight = 15;

    explicit DayGrid(QWidget* parent = nullptr);

    // dimmed: the cell shows a day of another month.
    void setCell(int column, int row, const QString& text, bool dimmed = false);
    QString cellText(int column, int row) const;
    bool cellDimmed(int column, int row) const;

    // Column (x) and row (y) of the selected cell.
    QPoint selection() const { return m_selection; }
    // Moves the selection to a day cell and reports it through cellSelected.
    void select(QPoint cell);
    // The cell rectangle; the fixed row is followed by a one-pixel line.
    static QRect cellRect(int column, int row);

signals:
    void cellSelected(int column, int row);
    // Double click or Enter.
    void picked();
    // Escape.
    void cancelled();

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
    static int cellIndex(int column, int row);
    // Moves by whole cells, staying on the day rows; Tab steps run on across rows.
    void moveSelection(int columns, int rows);
    void stepSelection(int cells);

    std::array<Cell, 49> m_cells;
    QPoint m_selection{0, 1};
};

} // namespace auditra
