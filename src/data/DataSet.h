#pragma once
// What every dataset of the system is, whatever holds its rows: a list of fields, the rows known
// so far, a current record with its begin/end flags, and the signals that the grid, the detail
// pane and the item model follow. The query fetches its rows from the server on demand; the
// client dataset holds its rows in memory and edits them.
#include "data/FieldDef.h"

#include <QObject>
#include <QVariant>

namespace auditra {

enum class FieldKind { Data, Calculated, Lookup };

class DataSet : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool active() const = 0;

    // Rows known so far; the whole result only once fetchedAll() is true.
    virtual int recordCount() const = 0;
    bool isEmpty() const { return recordCount() == 0; }
    virtual bool fetchedAll() const { return true; }
    // Fetches one block (rows = 0) or the rows asked for; gives the number of rows added.
    virtual int fetchMore(int rows = 0);
    void fetchAllRows();

    virtual int fieldCount() const = 0;
    virtual const FieldDef& fieldDef(int column) const = 0;
    virtual FieldKind fieldKind(int column) const;
    int fieldIndex(const QString& name) const;        // -1 when there is no such field
    int checkedFieldIndex(const QString& name) const; // raises "<dataset>: Field '<name>' not found"

    virtual QVariant value(int row, int column) const = 0;
    QVariant fieldValue(const QString& name) const; // of the current row
    // Which stored record a row shows, and back, for views that keep their place when rows move.
    virtual int recordAt(int row) const { return row; }
    virtual int rowOf(int record) const { return record; }

    // Navigation; moving past the rows known fetches more.
    int currentRow() const { return m_current; } // -1 when there is no row
    int recNo() const { return m_current + 1; }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void next();
    void prior();
    void last();
    void moveTo(int row);

    // Editing the current record; a read-only dataset raises the data layer's read-only error.
    virtual void edit();
    virtual void setFieldValue(const QString& name, const QVariant& value);
    virtual void post();

signals:
    void aboutToChange(); // before the dataset opens or closes
    void changed();       // after it opened or closed
    void rowsFetched(int first, int last);
    // The values of rows known before changed (edited, or read when they were first looked up).
    void rowsChanged(int first, int last);
    void orderAboutToChange();
    void orderChanged();
    void currentChanged(int row);

protected:
    void ensureActive() const; // raises the closed-dataset error
    // Moving the current record: beforeMove runs first (a record being edited is posted).
    virtual void beforeMove() {}
    void setPosition(int row, bool bof, bool eof);
    void setCurrent(int row); // tells currentChanged when the row changes
    // The position without telling anyone, while the dataset opens or closes.
    void placeAt(int row, bool bof, bool eof);
    void setEof(bool eof) { m_eof = eof; }
    void setBof(bool bof) { m_bof = bof; }

private:
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
};

} // namespace auditra
