#pragma once
// The texts of the errors our data-access layer detects itself. They keep the wording that the
// application's error handler recognises, so its Portuguese advice applies to them too.
#include <QString>

namespace auditra::dataerrors {

inline QString fieldNotFound(const QString& dataset, const QString& field)
{
    return QStringLiteral("%1: Field '%2' not found").arg(dataset, field);
}
inline QString fieldMustHaveValue(const QString& field)
{
    return QStringLiteral("Field '%1' must have a value").arg(field);
}
inline QString closedDataset()
{
    return QStringLiteral("Cannot perform this operation on a closed dataset");
}
inline QString notInEditMode()
{
    return QStringLiteral("Dataset not in edit or insert mode");
}
inline QString keyViolation()
{
    return QStringLiteral("Key violation");
}
inline QString fieldValueRequired()
{
    return QStringLiteral("Field value required");
}
inline QString indexNotFound(const QString& index)
{
    return QStringLiteral("Index '%1' not found").arg(index);
}
inline QString openDataset()
{
    return QStringLiteral("Cannot perform this operation on an open dataset");
}
inline QString emptyDataset()
{
    return QStringLiteral("Cannot perform this operation on an empty dataset");
}
inline QString fieldReadOnly(const QString& field)
{
    return QStringLiteral("Field '%1' cannot be modified").arg(field);
}
inline QString readOnlyDataset()
{
    return QStringLiteral("Cannot modify a read-only dataset");
}

} // namespace auditra::dataerrors
