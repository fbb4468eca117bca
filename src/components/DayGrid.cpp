#include "components/DayGrid.h"

#include "components/CalendarMonth.h"
#include "components/ColorNumber.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace auditra {

namespace {
constexpr int LastColumn = CalendarColumns - 1;
constexpr int LastRow = CalendarRows - 1;
} // namespace

DayGrid::DayGrid(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

int DayGrid::CellIndex(int column, int row)
{
    return row * CalendarColumns + column;
}

void DayGrid::SetCell(int column, int row, const QString& text, bool dimmed)
{
    m_cells.at(static_cast<std::size_t>(CellIndex(column, row))) = {text, dimmed};
    update(CellRect(column, row));
}

QString DayGrid::CellText(int column, int row) const
{
    return m_cells.at(static_cast<std::size_t>(CellIndex(column, row))).text;
}

bool DayGrid::CellDimmed(int column, int row) const
{
    return m_cells.at(static_cast<std::size_t>(CellIndex(column, row))).dimmed;
}

QRect DayGrid::CellRect(int column, int row)
{
    const int top = row * CellHeight + (row > 0 ? 1 : 0);
    return {column * CellWidth, top, CellWidth, CellHeight};
}

void DayGrid::Select(QPoint cell)
{
    m_selection = cell;
    update();
    emit CellSelected(cell.x(), cell.y());
}

void DayGrid::MoveSelection(int columns, int rows)
{
    const QPoint target(qBound(0, m_selection.x() + columns, LastColumn), qBound(1, m_selection.y() + rows, LastRow));
    if (target != m_selection)
        Select(target);
}

void DayGrid::StepSelection(int cells)
{
    const int first = CellIndex(0, 1);
    const int index = qBound(first, CellIndex(m_selection.x(), m_selection.y()) + cells,
                             CellIndex(LastColumn, LastRow));
    const QPoint target(index % CalendarColumns, index / CalendarColumns);
    if (target != m_selection)
        Select(target);
}

bool DayGrid::focusNextPrevChild(bool)
{
    // Tab moves between the cells, not to another control.
    return false;
}

void DayGrid::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        MoveSelection(-1, 0);
        break;
    case Qt::Key_Right:
        MoveSelection(1, 0);
        break;
    case Qt::Key_Up:
        MoveSelection(0, -1);
        break;
    case Qt::Key_Down:
        MoveSelection(0, 1);
        break;
    case Qt::Key_Tab:
        StepSelection(1);
        break;
    case Qt::Key_Backtab:
        StepSelection(-1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit Picked();
        break;
    case Qt::Key_Escape:
        emit Cancelled();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DayGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    for (int row = 1; row < CalendarRows; ++row) {
        for (int column = 0; column < CalendarColumns; ++column) {
            if (CellRect(column, row).contains(at)) {
                Select({column, row});
                return;
            }
        }
    }
}

void DayGrid::mouseDoubleClickEvent(QMouseEvent*)
{
    emit Picked();
}

void DayGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), ColorFromNumber(clWindow, colours));
    painter.setFont(font());
    for (int row = 0; row < CalendarRows; ++row) {
        for (int column = 0; column < CalendarColumns; ++column) {
            const Cell& cell = m_cells.at(static_cast<std::size_t>(CellIndex(column, row)));
            QColor text;
            QColor back;
            if (row == 0) {
                text = ColorFromNumber(clActiveCaption, colours);
                back = ColorFromNumber(clBtnFace, colours);
            } else if (QPoint(column, row) == m_selection) {
                text = ColorFromNumber(clCaptionText, colours);
                back = ColorFromNumber(clActiveCaption, colours);
            } else {
                text = ColorFromNumber(clWindowText, colours);
                back = ColorFromNumber(clWindow, colours);
            }
            if (row > 0 && cell.dimmed)
                text = ColorFromNumber(clGrayText, colours);
            const QRect area = CellRect(column, row);
            painter.fillRect(area, back);
            painter.setPen(text);
            painter.drawText(area, Qt::AlignCenter, cell.text);
        }
    }
    // Only the fixed row has a line, under its cells.
    painter.fillRect(QRect(0, CellHeight, CalendarColumns * CellWidth, 1), ColorFromNumber(clBtnShadow, colours));
}

} // namespace auditra
