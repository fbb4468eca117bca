#include "analytics/ObterAnalytics.h"

#include "analytics/HitThreads.h"
#include "analytics/TGoogleAnalytics.h"
#include "config/DeploySettings.h"
#include "data/UserIdentity.h"

namespace auditra {

namespace {

// Used from the user-interface thread only, as the windows that show.
GoogleAnalyticsRef& processReference()
{
    static GoogleAnalyticsRef reference;
    return reference;
}

} // namespace

GoogleAnalyticsRef ObterAnalytics()
{
    GoogleAnalyticsRef& client = processReference();
    if (!client)
        client = TGoogleAnalytics::New(DeploySettings::instance().analyticsPropertyId(), QString());
    client->AppInfo()->AppName(QString::fromUtf16(kAnalyticsAppName))->AppVersion(VersaoArquivo(QString()));
    try {
        client->UserID(userIdentity().UsuarioLogin);
    } catch (...) {
        client->UserID(QString());
    }
    return client;
}

void releaseAnalytics()
{
    GoogleAnalyticsRef released = std::move(processReference());
    processReference().reset();
    released.reset();
    // A hit under way holds the client too, so the reference just dropped may not be the last and
    // the client's destructor may not run here: the hits get their time, then are stopped, here.
    finishHitThreads(TGoogleAnalytics::kFinishWait);
}

QString versaoArquivoText(const std::optional<FileVersion>& version, const QString& prefix)
{
    QString numbers = version ? versionText(*version) : QStringLiteral("0.0.0.0");
    if (prefix.trimmed().isEmpty())
        return numbers;
    return prefix + QStringLiteral(" (") + numbers + u')';
}

QString VersaoArquivo(const QString& prefix)
{
    return versaoArquivoText(runningFileVersion(), prefix);
}

} // namespace auditra
