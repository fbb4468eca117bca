/*
 * Implements the application info: every getter, setter and PrepareParams takes the one
 * process-wide analytics lock, so name and version read from another thread never tear against a
 * setter. Each setter returns the same object, so calls can be chained.
 */
#include "analytics/TGoogleAppInfo.h"

#include "analytics/AnalyticsLock.h"
#include "analytics/ParameterList.h"

#include <QMutexLocker>

namespace auditra {

QRecursiveMutex& analyticsLock()
{
    // A function-local static is built on first use; being recursive, it lets code already holding
    // the lock call these methods again without deadlock.
    static QRecursiveMutex lock;
    return lock;
}

AppInfoRef TGoogleAppInfo::New()
{
    return std::make_shared<TGoogleAppInfo>();
}

QString TGoogleAppInfo::AppName() const
{
    const QMutexLocker lock(&analyticsLock());
    return FAppName;
}

AppInfoRef TGoogleAppInfo::AppName(const QString& Value)
{
    const QMutexLocker lock(&analyticsLock());
    FAppName = Value;
    return shared_from_this();
}

QString TGoogleAppInfo::AppVersion() const
{
    const QMutexLocker lock(&analyticsLock());
    return FAppVersion;
}

AppInfoRef TGoogleAppInfo::AppVersion(const QString& Value)
{
    const QMutexLocker lock(&analyticsLock());
    FAppVersion = Value;
    return shared_from_this();
}

void TGoogleAppInfo::PrepareParams(ParameterList& params) const
{
    const QMutexLocker lock(&analyticsLock());
    // With name "X" and version "1.0" this gives "X 1.0"; with both empty it gives a single space.
    params.set(QStringLiteral("an"), FAppName + u' ' + FAppVersion);
}

} // namespace auditra
