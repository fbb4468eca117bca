#include "analytics/CollectSender.h"

#include "analytics/HitThreads.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace auditra {

namespace {

// Long enough for a slow line, short enough that a stalled server does not keep a thread forever.
constexpr int kTransferTimeoutMs = 30000;
// How often a waiting request looks whether the program is ending.
constexpr int kStopPollMs = 50;

} // namespace

void sendCollectRequest(const CollectRequest& request)
{
    const QUrl url = QUrl::fromEncoded(request.url, QUrl::StrictMode);
    if (!url.isValid())
        return;
    QNetworkRequest get(url);
    for (const auto& [name, value] : request.headers)
        get.setRawHeader(name, value);
    get.setTransferTimeout(kTransferTimeoutMs);

    QNetworkAccessManager manager;
    // A collector on this machine (a local relay, the tests' recorder) is never reached through
    // a proxy the environment may name.
    if (QHostAddress(url.host()).isLoopback())
        manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply* reply = manager.get(get);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer stopWatch;
    QObject::connect(&stopWatch, &QTimer::timeout, reply, [reply] {
        if (hitsMustStop())
            reply->abort();
    });
    stopWatch.start(kStopPollMs);
    if (!reply->isFinished())
        loop.exec();
    delete reply;
}

} // namespace auditra
