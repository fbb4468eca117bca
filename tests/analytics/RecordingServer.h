#pragma once
// A small HTTP server of the tests' own on 127.0.0.1: it answers every request with "204 No
// Content" and records the request line's target and the headers in the order they came. It runs
// on a thread of its own, so a test may block (waiting for the analytics client to let its hits
// finish) while requests are still answered. A server made with an answer delay records each
// request at once and answers it only after that delay (a slow collection service).
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QThread>
#include <QUrlQuery>
#include <QWaitCondition>

#include <chrono>

namespace auditra::test {

struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query as sent
    QList<QPair<QByteArray, QByteArray>> headers;

    // The query's key=value pairs in order, percent-escapes decoded.
    QList<QPair<QString, QString>> query() const;
    // The value of a query key; empty when absent.
    QString value(const QString& key) const;
    bool has(const QString& key) const;
    QByteArray header(const QByteArray& name) const;
};

class RecordingServer {
public:
    explicit RecordingServer(std::chrono::milliseconds answerDelay = {});
    ~RecordingServer();
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>", the endpoint to give the client.
    QString endpoint() const;

    QList<RecordedRequest> requests() const;
    // Waits until at least count requests have arrived; false after the timeout.
    bool waitForRequests(int count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

private:
    friend class RecordingServerWorker;
    void record(RecordedRequest request);

    QThread m_thread;
    class RecordingServerWorker* m_worker = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    mutable QWaitCondition m_arrived;
    QList<RecordedRequest> m_requests;
};

} // namespace auditra::test
