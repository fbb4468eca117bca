#pragma once
// A throw-away suite database on the loopback Firebird server, with the schema of db/ in the
// chosen variant, dropped when the object goes. Owned by the application user QMTVEXO8, whose password comes from
// tests/deploy.ini. Every failure throws std::runtime_error with the server's message.
#include "support/DatabaseTemplate.h"
#include "support/Isql.h"

#include <QString>

namespace auditra::test {

// Search conditions that keep the server busy for long on any database: the rows wait for a count
// over a cross join of the catalogue.
inline const QString kSlowSearchWhere = QStringLiteral(
    " WHERE (SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D) < 0 ");

class TestDatabase {
public:
    explicit TestDatabase(EntityStructure structure = EntityStructure::With,
                          LogTriggers triggers = LogTriggers::Without);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    QString connectionString() const; // 127.0.0.1:<filePath()>
    QString filePath() const;         // as the server sees it
    QString user() const;
    QString password() const;

    // Runs statements on the database in one isql session and commits them; gives isql's output.
    QString runIsql(const QString& sql) const;
    // The single value a SELECT gives, trimmed; "<null>" for NULL.
    QString queryValue(const QString& select) const;

private:
    QString m_filePath;
    QString m_password;
    Isql m_isql;
};

} // namespace auditra::test
