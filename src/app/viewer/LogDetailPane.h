#pragma once
// The detail pane of the main window: the current audit record of the search result in
// read-only fields under navy labels, and its event text (LOG) in a memo below them. The event
// text is read from the server for the current record only, when it becomes current (or when the
// record itself arrives, for a row of a large result read after it became current).
#include <QPointer>
#include <QWidget>

#include <utility>

class QLineEdit;
class QPlainTextEdit;

namespace auditra {

namespace fb {
class Query;
}

class LogDetailPane : public QWidget {
    Q_OBJECT
public:
    explicit LogDetailPane(QWidget* parent = nullptr);

    // The result followed; nullptr follows none.
    void setDataSet(fb::Query* query);

    // The field showing a column of the result (DATA, HORA, CPF, USUARIO, ACAO, TABELA, DB).
    QLineEdit* field(const QString& fieldName) const;

    // The search result carries no statement column, so start-up hides the statement pane for good.
    void hideStatementPane();

private:
    void showRecord();

    QPlainTextEdit* DBMemo1 = nullptr; // LOG
    // The statement pane under the memo, with its splitter handle.
    QWidget* pnlSQL = nullptr;

    QPointer<fb::Query> m_query;
    QList<std::pair<QString, QLineEdit*>> m_fields;
};

} // namespace auditra
