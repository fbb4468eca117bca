/*
 * Keeps a dataset's index definitions in the order they were added and finds them by name, either
 * as an optional pointer or as a lookup that raises the dataset error.
 */
#include "data/memory/IndexDefs.h"

#include "core/DataErrors.h"
#include "core/Exceptions.h"

namespace auditra {

void TIndexDefs::add(const QString& name, const QString& fields, bool descending)
{
    m_defs.append(TIndexDef{name, fields, descending});
}

// The name is compared without regard to case and the first match wins, so a duplicate added later
// is never found; the pointer refers into the list, so a later add or clear can invalidate it.
const TIndexDef* TIndexDefs::lookup(const QString& name) const
{
    for (const TIndexDef& def : m_defs)
        if (def.name.compare(name, Qt::CaseInsensitive) == 0)
            return &def;
    return nullptr;
}

const TIndexDef& TIndexDefs::find(const QString& name) const
{
    if (const TIndexDef* def = lookup(name))
        return *def;
    throw EDatabaseError(dataerrors::indexNotFound(name));
}

} // namespace auditra
