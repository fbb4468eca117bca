#pragma once
// The developer mode of the column rules: the second command-line word "design" shows the
// database's real required flags and reports empty required fields on every post; a third word
// "ignorapk" relaxes the key and entity columns again. The words are read once, at start.
#include <QStringList>

namespace auditra {

struct InterceptFlags {
    bool DesignMode = false;
    bool IgnoraPK = false;
};

// Read from the process's command line on first use unless fixed before.
const InterceptFlags& interceptFlags();
// arguments[0] is the program; the words are compared exactly (case-sensitive).
InterceptFlags interceptFlagsFrom(const QStringList& arguments);
// Called at start (and by tests), before any dataset exists.
void fixInterceptFlags(const InterceptFlags& flags);
// The PK_/DB relaxation applies unless "design" came without "ignorapk".
bool keyColumnsRelaxed();
// PK_... or DB, compared upper-cased.
bool isKeyOrEntityColumn(const QString& name);

} // namespace auditra
