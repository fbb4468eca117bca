#pragma once
// Deployment settings: the secrets and site values that are never part of the program. One file,
// "deploy.ini" in the program's folder, or an installed program's user or machine folder (see
// ConfigFolders.h), or the file the environment variable AUDITRA_DEPLOY names; section [deploy],
// one key = value a line; lines starting with ";" or "#" are comments. A value written between
// double quotes is taken literally between them, so it may hold ";", "=" or "#". A missing file
// or key gives an empty value.
//
// None of these values may be logged, shown or put into an error text.
#include <QHash>
#include <QString>

namespace auditra {

class DeploySettings {
public:
    DeploySettings() = default; // every value empty

    // Raises EConfigFile when filePath leads to anything but a regular file of sane size.
    static DeploySettings fromFile(const QString& filePath);
    // AUDITRA_DEPLOY when set, else "deploy.ini" in the running program's folder or, for an
    // installed program, in its user's folder when there, else in the machine's.
    static QString defaultFilePath();

    // The settings of this process, read from defaultFilePath() on first use. Thread-safe.
    static DeploySettings instance();
    // Makes instance() read filePath from now on (tests), or defaultFilePath() again after reset.
    static void useFile(const QString& filePath);
    static void resetInstance();

    QString dbPassword() const { return value(QStringLiteral("db_password")); }
    QString viewerKey() const { return value(QStringLiteral("viewer_key")); }
    QString handshakeKey() const { return value(QStringLiteral("handshake_key")); }
    QString handshakeAuthenticator() const { return value(QStringLiteral("handshake_authenticator")); }
    QString adminPassword() const { return value(QStringLiteral("admin_password")); }
    QString makerDomain() const { return value(QStringLiteral("maker_domain")); }
    QString analyticsPropertyId() const { return value(QStringLiteral("analytics_property_id")); }
    QString analyticsEndpoint() const { return value(QStringLiteral("analytics_endpoint")); }
    QString supportName() const { return value(QStringLiteral("support_name")); }
    QString supportEmail() const { return value(QStringLiteral("support_email")); }
    QString otherModuleWindows() const { return value(QStringLiteral("other_module_windows")); }

private:
    QString value(const QString& key) const { return m_values.value(key); }

    QHash<QString, QString> m_values; // by lower-case key
};

} // namespace auditra
