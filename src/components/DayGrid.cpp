/*
 * Draws a grid of calendar cells kept row by row in a fixed array and moves one selected cell over
 * it. Row 0 is a header row that is painted apart and can never be selected. Callers fill each
 * cell's text and dimmed flag, and clicks, arrow keys and Tab all end in select, which repaints
 * and emits cellSelected. cellRect is the one geometry source for hit tests, single-cell repaints
 * and painting.
 */
#include "components/DayGrid.h"

#include "components/CalendarMonth.h"
#include "components/ColorNumber.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace auditra {

namespace {
constexpr int kLastColumn = kCalendarColumns - 1;
constexpr int kLastRow = kCalendarRows - 1;
} // namespace

DayGrid::DayGrid(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

int DayGrid::cellIndex(int column, int row)
{
    // Row-major order: with 7 columns, column 3 of row 2 is 2 * 7 + 3 = 17.
    return row * kCalendarColumns + column;
}

void DayGrid::setCell(int column, int row, const QString& text, bool dimmed)
{
    // at() throws std::out_of_range when the computed index falls outside the array.
    m_cells.at(static_cast<std::size_t>(cellIndex(column, row))) = {text, dimmed};
    update(cellRect(column, row));
}

QString DayGrid::cellText(int column, int row) const
{
    return m_cells.at(static_cast<std::size_t>(cellIndex(column, row))).text;
}

bool DayGrid::cellDimmed(int column, int row) const
{
    return m_cells.at(static_cast<std::size_t>(cellIndex(column, row))).dimmed;
}

QRect DayGrid::cellRect(int column, int row)
{
    // Rows after the header move down one pixel to make room for the line drawn under it: with
    // 15-pixel cells, row 1 starts at 16 and row 2 at 31.
    const int top = row * kCellHeight + (row > 0 ? 1 : 0);
    return {column * kCellWidth, top, kCellWidth, kCellHeight};
}

void DayGrid::select(QPoint cell)
{
    m_selection = cell;
    // The whole widget is repainted because the previously selected cell must lose its highlight
    // too.
    update();
    emit cellSelected(cell.x(), cell.y());
}

void DayGrid::moveSelection(int columns, int rows)
{
    // The row is clamped from 1, so the header is never reached, and arrows stop at the edges
    // instead of wrapping.
    const QPoint target(qBound(0, m_selection.x() + columns, kLastColumn), qBound(1, m_selection.y() + rows, kLastRow));
    if (target != m_selection)
        select(target);
}

void DayGrid::stepSelection(int cells)
{
    const int first = cellIndex(0, 1);
    // Works on the linear index so that Tab runs on across rows: with 7 columns, from (6, 1) index
    // 13 + 1 = 14 gives (0, 2). The index is clamped between the first day cell and the last cell.
    const int index = qBound(first, cellIndex(m_selection.x(), m_selection.y()) + cells,
                             cellIndex(kLastColumn, kLastRow));
    const QPoint target(index % kCalendarColumns, index / kCalendarColumns);
    if (target != m_selection)
        select(target);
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
        moveSelection(-1, 0);
        break;
    case Qt::Key_Right:
        moveSelection(1, 0);
        break;
    case Qt::Key_Up:
        moveSelection(0, -1);
        break;
    case Qt::Key_Down:
        moveSelection(0, 1);
        break;
    case Qt::Key_Tab:
        stepSelection(1);
        break;
    case Qt::Key_Backtab:
        stepSelection(-1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit picked();
        break;
    case Qt::Key_Escape:
        emit cancelled();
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
    // Starting at row 1 means clicks on the header are ignored. The separator line and any space
    // outside the grid belong to no cell, so a click there keeps the selection.
    for (int row = 1; row < kCalendarRows; ++row) {
        for (int column = 0; column < kCalendarColumns; ++column) {
            if (cellRect(column, row).contains(at)) {
                select({column, row});
                return;
            }
        }
    }
}

void DayGrid::mouseDoubleClickEvent(QMouseEvent*)
{
    // The first press of the double click has already gone through mousePressEvent, and picked is
    // emitted even when that press hit no day cell.
    emit picked();
}

void DayGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colorFromNumber(clWindow, colours));
    painter.setFont(font());
    for (int row = 0; row < kCalendarRows; ++row) {
        for (int column = 0; column < kCalendarColumns; ++column) {
            const Cell& cell = m_cells.at(static_cast<std::size_t>(cellIndex(column, row)));
            QColor text;
            QColor back;
            if (row == 0) {
                text = colorFromNumber(clActiveCaption, colours);
                back = colorFromNumber(clBtnFace, colours);
            } else if (QPoint(column, row) == m_selection) {
                text = colorFromNumber(clCaptionText, colours);
                back = colorFromNumber(clActiveCaption, colours);
            } else {
                text = colorFromNumber(clWindowText, colours);
                back = colorFromNumber(clWindow, colours);
            }
            // Dimming changes only the text colour, so a selected day of another month keeps the
            // selection background.
            if (row > 0 && cell.dimmed)
                text = colorFromNumber(clGrayText, colours);
            const QRect area = cellRect(column, row);
            painter.fillRect(area, back);
            painter.setPen(text);
            painter.drawText(area, Qt::AlignCenter, cell.text);
        }
    }
    // Only the fixed row has a line, under its cells.
    painter.fillRect(QRect(0, kCellHeight, kCalendarColumns * kCellWidth, 1), colorFromNumber(clBtnShadow, colours));
}

} // namespace auditra
