#pragma once
// Runs scripts through Firebird's isql-fb as one user. The password travels in the child's
// environment (ISC_PASSWORD), never on its command line.
#include <QString>

namespace auditra::test {

class Isql {
public:
    Isql(QString user, QString password);

    // Runs the script attached to the database (a connection string or a plain path for the
    // embedded engine); with an empty database the script must attach itself (CREATE DATABASE).
    // The script stops at its first error and commits at its end. Gives what isql printed; throws
    // std::runtime_error carrying isql's messages when a statement fails.
    QString run(const QString& database, const QString& script) const;

private:
    QString m_user;
    QString m_password;
};

} // namespace auditra::test
