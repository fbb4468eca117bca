#pragma once
// Named statement parameters (":NAME") and their values.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace auditra::fb {

// A statement text with its ":NAME" markers turned into positional "?" markers. Markers inside
// string literals, quoted identifiers and comments are left alone.
struct PositionalSql {
    QString sql;
    QStringList names; // one per "?", in order; a name may repeat
};
PositionalSql toPositional(const QString& sql);

// Typed values by name (names compared without regard to case, as the server does). The value's
// type chooses how it is sent: a null QVariant sends NULL, a QString text, qint64/int an integer,
// double a float, QDate/QTime/QDateTime the matching type, bool a boolean, QByteArray raw bytes.
class Params {
public:
    void setValue(const QString& name, const QVariant& value);
    QVariant value(const QString& name) const; // raises when the name is unknown
    // The names in the order they were first given, and forgetting them all (a statement whose
    // parameters are declared anew).
    QStringList names() const;
    void clear() { m_items.clear(); }

private:
    struct Item {
        QString name;
        QVariant value;
    };
    QList<Item> m_items;
};

} // namespace auditra::fb
