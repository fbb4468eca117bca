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
    const QString number = code.mid(2);
    const int shift = number.isEmpty() ? withoutNumber : sign * toWholeNumber(number);
    return QString::number(toWholeNumber(settings.year) + shift);
}

// Kinds B2A to B5A: the year that many years back, the digit being the second letter.
QString yearsBack(const SuiteSettings& settings, const QString& code)
{
    return QString::number(toWholeNumber(settings.year) - code.at(1).digitValue());
}

// "B2A" up to "B" + lastDigit + "A" as the first three letters; further letters are ignored.
bool isYearsBackCode(const QString& code, QChar lastDigit)
{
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
        : s(settings), m_code(code.toUpper()), L(kWorkstationSeparator), S(settings.serverSeparator)
    {
    }

    ResolvedLocation serverMode() const;
    ResolvedLocation localMode() const;

private:
    bool is(QStringView code) const { return m_code == code; }
    bool hasPrefix(QStringView prefix) const { return m_code.startsWith(prefix); }
    QString yearFolder(const QString& base, const QString& year, QChar separator) const
    {
        return base + QStringLiteral("ARQ") + year + separator;
    }
    // The year's folder as the workstation sees it, and as the server sees it.
    QString workstationYear() const { return yearFolder(s.serverFolder, s.year, L); }
    QString serverYear() const { return yearFolder(s.databasePath, s.year, S); }
    QString onServer(const QString& host, const QString& path) const { return host + u':' + path; }
    QString photoDatabase() const;
    QString tabdefFolder(const QString& root, QChar separator) const
    {
        return withTrailing(root, separator) + QStringLiteral("TABDEF") + separator;
    }

    // Short names as in the suite's own notation: s the settings, L the workstation's separator,
    // S the server's.
    const SuiteSettings& s;
    const QString m_code;
    const QChar L;
    const QChar S;
};

QString Resolver::photoDatabase() const
{
    if (fileExtension(s.photoPath).trimmed().toUpper() == QStringLiteral(".FDB"))
        return s.photoPath;
    return s.photoPath + QStringLiteral("FOTOS") + S + QStringLiteral("VEXOFOTOS.FDB");
}

ResolvedLocation Resolver::serverMode() const
{
    if (is(u"D"))
        return {workstationYear(), {}};
    if (is(u"DF"))
        return {s.photoServerFolder + QStringLiteral("FOTOS") + L, {}};
    if (is(u"B"))
        return {onServer(s.server, serverYear()), {}};
    if (is(u"BF"))
        return {onServer(s.photoServer, photoDatabase()), {}};
    if (hasPrefix(u"DA"))
        return {yearFolder(s.serverFolder, shiftedYear(s, m_code, -1, -1), L), {}};
    if (hasPrefix(u"DS"))
        return {yearFolder(s.serverFolder, shiftedYear(s, m_code, -1, +1), L), {}};
    if (hasPrefix(u"BA"))
        return {onServer(s.server, yearFolder(s.databasePath, shiftedYear(s, m_code, -1, -1), S)), {}};
    if (hasPrefix(u"BP"))
        return {onServer(s.server, yearFolder(s.databasePath, shiftedYear(s, m_code, +1, +1), S)), {}};
    if (hasPrefix(u"BS"))
        return {onServer(s.server, yearFolder(s.databasePath, shiftedYear(s, m_code, -1, +1), S)), {}};
    if (isYearsBackCode(m_code, u'5'))
        return {onServer(s.server, yearFolder(s.databasePath, yearsBack(s, m_code), S)), {}};
    if (is(u"TD"))
        return createdFolder(tabdefFolder(s.tabdefFolderRoot, L));
    if (is(u"TB"))
        return {tabdefFolder(onServer(s.tabdefServer, s.tabdefDatabasePath), S), {}};
    if (is(u"BK"))
        return {serverYear(), {}};
    if (is(u"BKF"))
        return {photoDatabase(), {}};
    if (is(u"BKA"))
        return {yearFolder(s.databasePath, QString::number(toWholeNumber(s.year) - 1), S), {}};
    if (is(u"BKT"))
        return {serverYear() + QStringLiteral("TEMP") + S, {}};
    if (is(u"BKAD"))
        return createdFolder(workstationYear() + QStringLiteral("BCK") + L);
    if (is(u"BKAB"))
        return {serverYear() + QStringLiteral("BCK") + S, workstationYear() + QStringLiteral("BCK") + L};
    if (is(u"AP"))
        return {s.serverFolder, {}};
    if (is(u"TPD"))
        return createdFolder(workstationYear() + QStringLiteral("TEMP") + L);
    if (is(u"TPB"))
        return {serverYear() + QStringLiteral("TEMP") + S, workstationYear() + QStringLiteral("TEMP") + L};
    if (is(u"DE"))
        return createdFolder(workstationYear() + QStringLiteral("EXPORTA") + L);
    if (is(u"DI"))
        return createdFolder(workstationYear() + QStringLiteral("IMPORTA") + L);
    if (is(u"RTM"))
        return createdFolder(s.serverFolder + QStringLiteral("RTM") + L);
    if (is(u"EXE"))
        return {withTrailing(s.folderRoot, L), {}};
    return {};
}

// Without a server host the database server is this machine: every path is the server's own.
ResolvedLocation Resolver::localMode() const
{
    if (is(u"B") || is(u"D") || is(u"BK"))
        return {serverYear(), {}};
    if (hasPrefix(u"BA") || hasPrefix(u"DA"))
        return {yearFolder(s.databasePath, shiftedYear(s, m_code, -1, -1), S), {}};
    if (isYearsBackCode(m_code, u'4'))
        return {yearFolder(s.databasePath, yearsBack(s, m_code), S), {}};
    if (is(u"AP"))
        return {s.databasePath, {}};
    if (is(u"BKAD") || is(u"BKAB"))
        return createdFolder(serverYear() + QStringLiteral("BCK") + S);
    if (is(u"TPB") || is(u"TPD"))
        return createdFolder(serverYear() + QStringLiteral("TEMP") + S);
    if (is(u"DE"))
        return createdFolder(serverYear() + QStringLiteral("EXPORTA") + S);
    if (is(u"DI"))
        return createdFolder(serverYear() + QStringLiteral("IMPORTA") + S);
    if (is(u"RTM"))
        return createdFolder(s.databasePath + QStringLiteral("RTM") + S);
    if (is(u"EXE"))
        return {withTrailing(s.databaseRoot, S), {}};
    return {tabdefFolder(s.databaseRoot, S), {}};
}

} // namespace

ResolvedLocation resolveLocation(const SuiteSettings& settings, const QString& code)
{
    const Resolver resolver(settings, code);
    return settings.server.isEmpty() ? resolver.localMode() : resolver.serverMode();
}

} // namespace auditra
