/*
 * Builds the detail pane as a grid of read-only fields placed from kPlaces, above a splitter
 * holding the LOG memo and the statement pane. setDataSet follows one query through its change,
 * current-row and rows-arrived signals, and each of them ends in showRecord. showRecord fills
 * every field and the memo from the query's current row, or from an empty value when there is no
 * active query.
 */
#include "app/viewer/LogDetailPane.h"

#include "app/viewer/ViewerLook.h"
#include "app/viewer/ViewerTexts.h"
#include "data/DataSetModel.h"
#include "data/fb/Query.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

#include <array>

namespace auditra {
namespace {

// The event text column, shown in the memo rather than in a field, so it is not one of the places.
const QString kLog = QStringLiteral("LOG");

// Where each field of the record sits in the pane's grid, with its label at its left.
struct Place {
    const char* label;
    const char* field;
    int row;
    int column;
    // A fixed width makes the field hug its label's left; width 0 lets it stretch across its span.
    int width; // 0: as wide as its columns
    int span;  // grid columns of the field
};
// Two rows: date, time, CPF and user; then action, table and entity.
constexpr auto kPlaces = std::to_array<Place>({
    {"Data:", "DATA", 0, 0, 75, 1},
    {"Hora:", "HORA", 0, 2, 60, 1},
    {"CPF:", "CPF", 0, 4, 110, 1},
    {"Usuário:", "USUARIO", 0, 6, 0, 1},
    {"Ação:", "ACAO", 1, 0, 75, 1},
    {"Tabela:", "TABELA", 1, 2, 0, 3},
    {"DB:", "DB", 1, 6, 50, 1},
});

QLabel* navyLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    setColour(label, QPalette::WindowText, QColor(0, 0, 128));
    return label;
}

} // namespace

LogDetailPane::LogDetailPane(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleStrip(QStringLiteral("  Detalhe do LOG"), font()));

    auto* fields = new QWidget(this);
    fields->setAutoFillBackground(true);
    setColour(fields, QPalette::Window, fields->palette().color(QPalette::ToolTipBase));
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    for (const Place& place : kPlaces) {
        grid->addWidget(navyLabel(QString::fromUtf8(place.label), fields), place.row, place.column, Qt::AlignRight);
        auto* edit = new QLineEdit(fields);
        // Names like "edDATA" let a field be found by object name as well as through field().
        edit->setObjectName(QStringLiteral("ed") + QString::fromLatin1(place.field));
        // Read-only rather than disabled: the text keeps the normal colours and can be selected
        // and copied, but not changed.
        edit->setReadOnly(true);
        if (place.width > 0)
            edit->setFixedWidth(place.width);
        // Tabela, for example, has its label at row 1, column 2, and its field in column 3
        // spanning columns 3 to 5 with no fixed width, so it fills them up to the DB label in
        // column 6.
        grid->addWidget(edit, place.row, place.column + 1, 1, place.span,
                        place.width > 0 ? Qt::AlignLeft : Qt::Alignment());
        // Kept in kPlaces order; field() and showRecord both walk this list.
        m_fields.append({QString::fromLatin1(place.field), edit});
    }
    // Column 7 takes the spare width, which widens the unfixed USUARIO field.
    grid->setColumnStretch(7, 1);
    layout->addWidget(fields);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    // Neither the memo nor the statement pane can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    DBMemo1 = new QPlainTextEdit(splitter);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setFrameStyle(QFrame::NoFrame);
    // Long event lines are not wrapped; they scroll sideways under the always-visible bars.
    DBMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    DBMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pnlSQL = new QPlainTextEdit(splitter);
    pnlSQL->setObjectName(QStringLiteral("pnlSQL"));
    splitter->addWidget(DBMemo1);
    splitter->addWidget(pnlSQL);
    layout->addWidget(splitter, 1);
}

QLineEdit* LogDetailPane::field(const QString& fieldName) const
{
    // A linear search over the seven names; any other name, LOG included, gives nullptr.
    for (const auto& [name, edit] : m_fields)
        if (name == fieldName)
            return edit;
    return nullptr;
}

void LogDetailPane::hideStatementPane()
{
    pnlSQL->hide();
}

void LogDetailPane::setDataSet(fb::Query* query)
{
    // Drops every connection from the previous query to this pane; otherwise its signals would
    // keep refreshing the pane with another result's rows.
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    if (query) {
        connect(query, &fb::Query::changed, this, &LogDetailPane::showRecord);
        connect(query, &fb::Query::currentChanged, this, &LogDetailPane::showRecord);
        // The current record of a large result may be read after it became current.
        connect(query, &fb::Query::rowsChanged, this, [this](int first, int last) {
            const int row = m_query->currentRow();
            // Only a batch that contains the current row changes what is shown.
            if (row >= first && row <= last)
                showRecord();
        });
    }
    // Refreshes at once, so a new query shows its current row and nullptr clears the pane.
    showRecord();
}

void LogDetailPane::showRecord()
{
    // Row -1 means no active query; every field and the memo then get the display text of an empty
    // value.
    const int row = m_query && m_query->active() ? m_query->currentRow() : -1;
    const auto text = [&](const QString& field) -> QVariant {
        // A column the result lacks gives -1 and so an empty value, not an error.
        const int column = row >= 0 ? m_query->fieldIndex(field) : -1;
        return column >= 0 ? m_query->value(row, column) : QVariant();
    };
    for (const auto& [name, edit] : std::as_const(m_fields)) {
        edit->setText(DataSetModel::displayText(text(name)));
        edit->setCursorPosition(0); // a text wider than its field shows its beginning
    }
    DBMemo1->setPlainText(memoText(text(kLog).toString()));
}

} // namespace auditra
