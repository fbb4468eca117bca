#pragma once
// The index definitions of a client dataset: named orders over one or more fields.
#include <QList>
#include <QString>

namespace auditra {

struct TIndexDef {
    QString name;
    QString fields;          // field names separated by ';'
    bool descending = false; // the only option an index of ours carries
    bool hasOptions() const { return descending; }
};

class TIndexDefs {
public:
    void add(const QString& name, const QString& fields, bool descending = false);
    void clear() { m_defs.clear(); }
    int count() const { return int(m_defs.size()); }
    const TIndexDef& at(int i) const { return m_defs.at(i); }
    const TIndexDef* lookup(const QString& name) const; // null when there is none of that name
    const TIndexDef& find(const QString& name) const;   // raises the index-not-found error

private:
    QList<TIndexDef> m_defs;
};

} // namespace auditra
