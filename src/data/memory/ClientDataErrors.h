#pragma once
// Texts of the errors the in-memory client dataset detects itself, in the data-access layer's
// wording so that the application's error handler treats them like its other dataset errors.
#include <QString>

namespace auditra::dataerrors {

inline QString indexNotFound(const QString& index) { return QStringLiteral("Index '%1' not found").arg(index); }
inline QString openDataset() { return QStringLiteral("Cannot perform this operation on an open dataset"); }
inline QString emptyDataset() { return QStringLiteral("Cannot perform this operation on an empty dataset"); }
inline QString fieldReadOnly(const QString& field)
{
    return QStringLiteral("Field '%1' cannot be modified").arg(field);
}
inline QString readOnlyDataset() { return QStringLiteral("Cannot modify a read-only dataset"); }

} // namespace auditra::dataerrors
