#pragma once
// The field definitions of a dataset that a test fills by hand: a name, a type and, for a text,
// its length in characters.
#include "data/FieldDef.h"

namespace auditra::test {

inline FieldDef field(const QString& name, FieldType type, int size = 0)
{
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    return def;
}

} // namespace auditra::test
