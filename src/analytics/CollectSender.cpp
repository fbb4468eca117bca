#include "analytics/CollectSender.h"

#include "analytics/HitThreads.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace auditra {

namespace {

// Long enough for a slow line, short enough that a stalled server does not keep a thread forever.
constexpr int kStepTimeoutMs = 30000;
// How often a waiting request looks whether the program is ending.
constexpr int kStopPollMs = 50;

// Waits for one step of the exchange in short slices, giving up when the program ends its hits.
template <typename Step>
bool waitFor(Step step)
{
    for (int waited = 0; waited < kStepTimeoutMs; waited += kStopPollMs) {
        if (hitsMustStop())
            return false;
        if (step(kStopPollMs))
            return true;
    }
    return false;
}

} // namespace

// A plain blocking socket on the hit's own thread, rather than a network-access manager with its
// own threads and deferred deletions: one GET whose answer is only waited for, never read, needs
// nothing more, and the request goes out with exactly our headers in our order.
void sendCollectRequest(const CollectRequest& request)
{
    const QUrl url = QUrl::fromEncoded(request.url, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return;
    const bool secure = url.scheme() == u"https";
    std::unique_ptr<QTcpSocket> socket;
    if (secure) {
        auto ssl = std::make_unique<QSslSocket>();
        ssl->connectToHostEncrypted(url.host(), static_cast<quint16>(url.port(443)));
        const bool encrypted = waitFor(
            [&ssl](int ms) { return ssl->waitForEncrypted(ms) || ssl->state() == QAbstractSocket::UnconnectedState; });
        if (!encrypted || !ssl->isEncrypted())
            return;
        socket = std::move(ssl);
    } else {
        socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(url.host(), static_cast<quint16>(url.port(80)));
        const bool connected = waitFor([&socket](int ms) {
            return socket->waitForConnected(ms) || socket->state() == QAbstractSocket::UnconnectedState;
        });
        if (!connected)
            return;
    }
    if (!socket->isOpen() || socket->state() != QAbstractSocket::ConnectedState)
        return;

    QByteArray target = request.url.mid(request.url.indexOf("//") + 2);
    const qsizetype pathStart = target.indexOf('/');
    target = pathStart < 0 ? QByteArray("/") : target.mid(pathStart);
    QByteArray head = "GET " + target + " HTTP/1.1\r\nHost: " + url.host(QUrl::FullyEncoded).toUtf8();
    if (url.port() > 0)
        head += ':' + QByteArray::number(url.port());
    head += "\r\n";
    for (const auto& [name, value] : request.headers)
        head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (!waitFor([&socket](int ms) { return socket->bytesToWrite() == 0 || socket->waitForBytesWritten(ms); }))
        return;
    // The answer is waited for, so that the hit has arrived when the thread ends, and not read.
    waitFor([&socket](int ms) {
        return socket->bytesAvailable() > 0 || socket->waitForReadyRead(ms)
            || socket->state() == QAbstractSocket::UnconnectedState;
    });
    socket->abort();
}

} // namespace auditra
