/*
 * Puts a context menu on the result grid by filtering context-menu events on both the grid and its
 * viewport. show() picks the row and the position, then pops the menu up. Copying reads the
 * current row through the model in header order. Export is delegated to the callback the window
 * supplied. askCsvFile is the separate save dialog behind that export.
 */
#include "app/viewer/LogGridMenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QStandardPaths>
#include <QTableView>

namespace auditra {

LogGridMenu::LogGridMenu(QTableView* grid, std::function<void()> exportCsv)
    : QObject(grid), m_grid(grid), m_menu(new QMenu(grid)), m_exportCsv(std::move(exportCsv))
{
    setObjectName(QStringLiteral("gridMenu"));
    m_menu->setObjectName(QStringLiteral("gridContextMenu"));
    QAction* copy = m_menu->addAction(QStringLiteral("Copiar linha"), this, &LogGridMenu::copyRow);
    copy->setObjectName(QStringLiteral("copyRowAction"));
    QAction* csv = m_menu->addAction(QStringLiteral("Exportar CSV..."), this, [this] { m_exportCsv(); });
    csv->setObjectName(QStringLiteral("exportCsvAction"));
    // Checked each time the menu opens: copying needs a current cell.
    connect(m_menu, &QMenu::aboutToShow, this, [this, copy] { copy->setEnabled(m_grid->currentIndex().isValid()); });
    // A mouse's request reaches the viewport, the keyboard's the grid itself.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
}

bool LogGridMenu::eventFilter(QObject* watched, QEvent* event)
{
    // Only context-menu events of the grid or its viewport are handled; everything else passes
    // through untouched.
    if (event->type() != QEvent::ContextMenu || (watched != m_grid && watched != m_grid->viewport()))
        return QObject::eventFilter(watched, event);
    show(*static_cast<QContextMenuEvent*>(event));
    // Returning true consumes the event, so the grid's own context handling does not run as well.
    return true;
}

void LogGridMenu::show(const QContextMenuEvent& event)
{
    QPoint at = event.globalPos();
    if (event.reason() == QContextMenuEvent::Mouse) {
        const QModelIndex clicked = m_grid->indexAt(m_grid->viewport()->mapFromGlobal(at));
        // A click on empty space below the rows leaves the current row as it was.
        if (clicked.isValid())
            m_grid->setCurrentIndex(clicked);
    } else if (const QModelIndex current = m_grid->currentIndex(); current.isValid()) {
        // The visual rect is in viewport coordinates, so it is mapped from the viewport; without a
        // current cell the event's own position is kept.
        at = m_grid->viewport()->mapToGlobal(m_grid->visualRect(current).center());
    }
    m_menu->popup(at);
}

void LogGridMenu::copyRow()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    const QHeaderView* columns = m_grid->horizontalHeader();
    QStringList texts;
    // Walks the header's visual order, so moved columns are copied as shown; hidden columns are
    // skipped, and three visible columns give "a\tb\tc".
    for (int visual = 0; visual < columns->count(); ++visual) {
        const int column = columns->logicalIndex(visual);
        if (!m_grid->isColumnHidden(column))
            texts << current.siblingAtColumn(column).data(Qt::DisplayRole).toString();
    }
    QApplication::clipboard()->setText(texts.join(u'\t'));
}

QString askCsvFile(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Exportar CSV"));
    dialog.setObjectName(QStringLiteral("csvFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Arquivos CSV (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents location is missing.
    if (!QDir(folder).exists()) // a user without one
        folder = QDir::homePath();
    dialog.selectFile(QDir(folder).filePath(QStringLiteral("Log.csv")));
    // Cancelling, or accepting with nothing chosen, yields an empty path, which the caller takes
    // as "do nothing".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace auditra
