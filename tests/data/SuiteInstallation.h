#pragma once
// A suite installation whose VEXO.INI leads to a throw-away database on the loopback server: the
// database of the exercise year appears at <data folder>/ARQ<year>/VEXO<year>.FDB (a link to the
// test database), as the location resolver expects it.
#include "TestInstallation.h"
#include "support/TestDatabase.h"

#include <QMap>
#include <QString>

#include <memory>

namespace auditra::test {

class SuiteInstallation {
public:
    explicit SuiteInstallation(EntityStructure structure = EntityStructure::With,
                               const QString& programFile = QStringLiteral("AuditraDB"));
    ~SuiteInstallation();

    TestDatabase& database() { return m_database; }
    QString dataFolder() const { return m_dataFolder; }
    QString programFolder() const { return m_installation.programFolder(); }
    // Rewrites VEXO.INI; the defaults lead to the test database of year 2025.
    void writeVexoIni(const QMap<QString, QString>& overrides = {});

private:
    TestDatabase m_database;
    TestInstallation m_installation;
    QString m_dataFolder;
};

} // namespace auditra::test
