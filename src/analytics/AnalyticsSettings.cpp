/*
 * Checks the deployment's analytics settings before start-up. Statistics are on when the property
 * id is not blank after trimming. The endpoint must parse strictly, have a host, and carry no user
 * info, query or fragment. It must also be https, or http to a loopback host. Any failure raises
 * EAnalyticsSettings with a fixed message that never contains the endpoint.
 */
#include "analytics/AnalyticsSettings.h"

#include "config/DeploySettings.h"

#include <QHostAddress>
#include <QUrl>

namespace auditra {

namespace {

QString endpointRefusal()
{
    return QStringLiteral("O endereço de coleta das estatísticas de uso (analytics_endpoint, nas configurações da "
                          "instalação) deve ser um endereço https:// sem parâmetros. Corrija a configuração ou deixe "
                          "analytics_property_id vazio para desligar as estatísticas.");
}

} // namespace

bool analyticsEnabled(const DeploySettings& settings)
{
    return !settings.analyticsPropertyId().trimmed().isEmpty();
}

bool isLoopbackEndpoint(const QString& endpoint)
{
    const QUrl url(endpoint, QUrl::StrictMode);
    if (url.host().compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    return QHostAddress(url.host()).isLoopback();
}

void checkAnalyticsEndpoint(const QString& endpoint)
{
    const QUrl url(endpoint, QUrl::StrictMode);
    const bool wellFormed = url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() && !url.hasQuery()
        && !url.hasFragment();
    const QString scheme = url.scheme().toLower();
    const bool secure = scheme == QStringLiteral("https")
        || (scheme == QStringLiteral("http") && isLoopbackEndpoint(endpoint));
    if (!wellFormed || !secure)
        throw EAnalyticsSettings(endpointRefusal());
}

void checkAnalyticsSettings(const DeploySettings& settings)
{
    // With statistics off, a malformed or empty endpoint is never checked and start-up goes on.
    if (analyticsEnabled(settings))
        checkAnalyticsEndpoint(settings.analyticsEndpoint().trimmed());
}

} // namespace auditra
