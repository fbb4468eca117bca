#pragma once
// Turns a location kind code ("B", "DA2", "TD"...) into the connection string or folder it names.
// Pure text work: the caller creates folderToCreate when it is not empty.
#include <QString>

namespace auditra {

struct SuiteSettings;

struct ResolvedLocation {
    QString text;           // connection string ("host:path") or folder; empty for an unknown code
    QString folderToCreate; // a workstation folder the kind requires to exist, else empty
};

// The code is matched without regard to case. Raises EConvertError when a kind that computes a
// year meets an Ano, or a number after its prefix, that is not a whole number.
ResolvedLocation resolveLocation(const SuiteSettings& settings, const QString& code);

} // namespace auditra
