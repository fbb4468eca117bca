/*
 * Turns a location code and the suite's settings into a path. resolveLocation picks the mode by
 * whether a server host is set. Server mode separates paths as the workstation sees them
 * (serverFolder with the workstation separator) from paths on the database server (databasePath
 * with the server's separator, prefixed "host:" where the database is reached remotely). Local
 * mode builds every path from the server's own settings. Each result holds a path and a second
 * path that most codes leave empty.
 */
#include "config/LocationResolver.h"

#include "config/FileNames.h"
#include "config/SuiteSettings.h"
#include "config/WholeNumber.h"
#include "platform/PathConventions.h"

namespace auditra {

namespace {

QString withTrailing(const QString& text, QChar separator)
{
    return text.endsWith(separator) ? text : text + separator;
}

// Kinds DA, DS, BA, BP and BS: the exercise year moved by sign * n, n being the number after the
// two-letter prefix, or by withoutNumber when the code has nothing after it.
QString shiftedYear(const SuiteSettings& settings, const QString& code, int sign, int withoutNumber)
{
    // Example: with year "2023" and sign -1, "DA2" gives 2021. Plain "DA" takes withoutNumber -1
    // and gives 2022. "BP3" with sign +1 gives 2026.
    const QString number = code.mid(2);
    const int shift = number.isEmpty() ? withoutNumber : sign * toWholeNumber(number);
    return QString::number(toWholeNumber(settings.year) + shift);
}

// Kinds B2A to B5A: the year that many years back, the digit being the second letter.
QString yearsBack(const SuiteSettings& settings, const QString& code)
{
    // Callers check isYearsBackCode first, so the second letter is a digit; "B3A" with year 2023
    // gives 2020.
    return QString::number(toWholeNumber(settings.year) - code.at(1).digitValue());
}

// "B2A" up to "B" + lastDigit + "A" as the first three letters; further letters are ignored.
bool isYearsBackCode(const QString& code, QChar lastDigit)
{
    // The length test comes first so that at(1) and at(2) are in range. Server mode accepts up to
    // B5A, local mode only up to B4A.
    return code.size() >= 3 && code.at(0) == u'B' && code.at(2) == u'A' && u'2' <= code.at(1)
        && code.at(1) <= lastDigit;
}

ResolvedLocation createdFolder(const QString& folder)
{
    return {folder, folder};
}

class Resolver {
public:
    Resolver(const SuiteSettings& settings, const QString& code)
        : m_settings(settings), m_code(code.toUpper()), m_serverSeparator(settings.serverSeparator)
    {
    }

    ResolvedLocation serverMode() const;
    ResolvedLocation localMode() const;

private:
    bool is(QStringView code) const { return m_code == code; }
    bool hasPrefix(QStringView prefix) const { return m_code.startsWith(prefix); }
    QString yearFolder(const QString& base, const QString& year, QChar separator) const
    {
        // base is joined as it is and must already end with a separator: "/srv/dados/" with year
        // "2023" and '/' gives "/srv/dados/ARQ2023/".
        return base + QStringLiteral("ARQ") + year + separator;
    }
    // The year's folder as the workstation sees it, and as the server sees it.
    QString workstationYear() const
    {
        return yearFolder(m_settings.serverFolder, m_settings.year, kWorkstationSeparator);
    }
    QString serverYear() const { return yearFolder(m_settings.databasePath, m_settings.year, m_serverSeparator); }
    QString onServer(const QString& host, const QString& path) const { return host + u':' + path; }
    QString photoDatabase() const;
    QString tabdefFolder(const QString& root, QChar separator) const
    {
        return withTrailing(root, separator) + QStringLiteral("TABDEF") + separator;
    }

    const SuiteSettings& m_settings;
    const QString m_code;
    const QChar m_serverSeparator;
};

QString Resolver::photoDatabase() const
{
    // A photoPath naming a .FDB file (extension trimmed, any case) is the database itself;
    // otherwise it is a folder holding FOTOS/VEXOFOTOS.FDB.
    if (fileExtension(m_settings.photoPath).trimmed().toUpper() == QStringLiteral(".FDB"))
        return m_settings.photoPath;
    return m_settings.photoPath + QStringLiteral("FOTOS") + m_serverSeparator + QStringLiteral("VEXOFOTOS.FDB");
}

// NOLINTNEXTLINE(readability-function-size): a table of cases, one for each location code.
ResolvedLocation Resolver::serverMode() const
{
    if (is(u"D"))
        return {workstationYear(), {}};
    if (is(u"DF"))
        return {m_settings.photoServerFolder + QStringLiteral("FOTOS") + kWorkstationSeparator, {}};
    if (is(u"B"))
        return {onServer(m_settings.server, serverYear()), {}};
    if (is(u"BF"))
        return {onServer(m_settings.photoServer, photoDatabase()), {}};
    // Prefix codes read any suffix as the shift. "DA" and "DA1" both mean the previous year, while
    // "DS" alone moves forward one year and "DS2" moves back two; BS behaves the same, and BP
    // moves forward in both forms.
    if (hasPrefix(u"DA"))
        return {yearFolder(m_settings.serverFolder, shiftedYear(m_settings, m_code, -1, -1), kWorkstationSeparator),
                {}};
    if (hasPrefix(u"DS"))
        return {yearFolder(m_settings.serverFolder, shiftedYear(m_settings, m_code, -1, +1), kWorkstationSeparator),
                {}};
    if (hasPrefix(u"BA"))
        return {
            onServer(m_settings.server,
                     yearFolder(m_settings.databasePath, shiftedYear(m_settings, m_code, -1, -1), m_serverSeparator)),
            {}};
    if (hasPrefix(u"BP"))
        return {
            onServer(m_settings.server,
                     yearFolder(m_settings.databasePath, shiftedYear(m_settings, m_code, +1, +1), m_serverSeparator)),
            {}};
    if (hasPrefix(u"BS"))
        return {
            onServer(m_settings.server,
                     yearFolder(m_settings.databasePath, shiftedYear(m_settings, m_code, -1, +1), m_serverSeparator)),
            {}};
    // B2A to B5A: the database of the year that many years back, on the server host.
    if (isYearsBackCode(m_code, u'5'))
        return {onServer(m_settings.server,
                         yearFolder(m_settings.databasePath, yearsBack(m_settings, m_code), m_serverSeparator)),
                {}};
    if (is(u"TD"))
        return createdFolder(tabdefFolder(m_settings.tabdefFolderRoot, kWorkstationSeparator));
    // withTrailing appends the server separator to "host:path" when missing, then TABDEF and the
    // separator follow.
    if (is(u"TB"))
        return {tabdefFolder(onServer(m_settings.tabdefServer, m_settings.tabdefDatabasePath), m_serverSeparator), {}};
    // The BK codes give the server's own paths without the host prefix.
    if (is(u"BK"))
        return {serverYear(), {}};
    if (is(u"BKF"))
        return {photoDatabase(), {}};
    if (is(u"BKA"))
        return {
            yearFolder(m_settings.databasePath, QString::number(toWholeNumber(m_settings.year) - 1), m_serverSeparator),
            {}};
    if (is(u"BKT"))
        return {serverYear() + QStringLiteral("TEMP") + m_serverSeparator, {}};
    if (is(u"BKAD"))
        return createdFolder(workstationYear() + QStringLiteral("BCK") + kWorkstationSeparator);
    // BKAB and TPB pair the server's path with the workstation's path to the same folder.
    if (is(u"BKAB"))
        return {serverYear() + QStringLiteral("BCK") + m_serverSeparator,
                workstationYear() + QStringLiteral("BCK") + kWorkstationSeparator};
    if (is(u"AP"))
        return {m_settings.serverFolder, {}};
    if (is(u"TPD"))
        return createdFolder(workstationYear() + QStringLiteral("TEMP") + kWorkstationSeparator);
    if (is(u"TPB"))
        return {serverYear() + QStringLiteral("TEMP") + m_serverSeparator,
                workstationYear() + QStringLiteral("TEMP") + kWorkstationSeparator};
    if (is(u"DE"))
        return createdFolder(workstationYear() + QStringLiteral("EXPORTA") + kWorkstationSeparator);
    if (is(u"DI"))
        return createdFolder(workstationYear() + QStringLiteral("IMPORTA") + kWorkstationSeparator);
    if (is(u"RTM"))
        return createdFolder(m_settings.serverFolder + QStringLiteral("RTM") + kWorkstationSeparator);
    if (is(u"EXE"))
        return {withTrailing(m_settings.folderRoot, kWorkstationSeparator), {}};
    // An unknown code in server mode gives an empty location.
    return {};
}

// Without a server host the database server is this machine: every path is the server's own.
ResolvedLocation Resolver::localMode() const
{
    // Here D also resolves to the server's year folder, with the server's separator.
    if (is(u"B") || is(u"D") || is(u"BK"))
        return {serverYear(), {}};
    if (hasPrefix(u"BA") || hasPrefix(u"DA"))
        return {yearFolder(m_settings.databasePath, shiftedYear(m_settings, m_code, -1, -1), m_serverSeparator), {}};
    // Only B2A to B4A are handled locally; B5A falls through to the final return.
    if (isYearsBackCode(m_code, u'4'))
        return {yearFolder(m_settings.databasePath, yearsBack(m_settings, m_code), m_serverSeparator), {}};
    if (is(u"AP"))
        return {m_settings.databasePath, {}};
    // BKAD and BKAB name the same server-side backup folder in this mode.
    if (is(u"BKAD") || is(u"BKAB"))
        return createdFolder(serverYear() + QStringLiteral("BCK") + m_serverSeparator);
    if (is(u"TPB") || is(u"TPD"))
        return createdFolder(serverYear() + QStringLiteral("TEMP") + m_serverSeparator);
    if (is(u"DE"))
        return createdFolder(serverYear() + QStringLiteral("EXPORTA") + m_serverSeparator);
    if (is(u"DI"))
        return createdFolder(serverYear() + QStringLiteral("IMPORTA") + m_serverSeparator);
    if (is(u"RTM"))
        return createdFolder(m_settings.databasePath + QStringLiteral("RTM") + m_serverSeparator);
    if (is(u"EXE"))
        return {withTrailing(m_settings.databaseRoot, m_serverSeparator), {}};
    // Codes with no case above, such as DS, BP, BS, DF, BF, TD, TB or B5A, get the TABDEF folder
    // under databaseRoot.
    return {tabdefFolder(m_settings.databaseRoot, m_serverSeparator), {}};
}

} // namespace

ResolvedLocation resolveLocation(const SuiteSettings& settings, const QString& code)
{
    const Resolver resolver(settings, code);
    // An empty server host selects local mode, whatever the other server settings hold.
    return settings.server.isEmpty() ? resolver.localMode() : resolver.serverMode();
}

} // namespace auditra
