#pragma once
// One attachment to a Firebird server's service manager through the client library's OO API:
// server facts, and services (backup, restore, repair, users) whose output is read a line at a
// time, as the server writes it. Failures raise EIBInterBaseError with the server's message.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace Firebird {
class IService;
class IXpbBuilder;
} // namespace Firebird

namespace auditra::dbtools {

// The parameters of one service request (tags of ibase.h's isc_spb_* and isc_action_svc_*).
class ServiceRequest {
public:
    explicit ServiceRequest(unsigned char action);
    ~ServiceRequest();
    ServiceRequest(const ServiceRequest&) = delete;
    ServiceRequest& operator=(const ServiceRequest&) = delete;

    ServiceRequest& text(unsigned char tag, const QString& value);
    ServiceRequest& number(unsigned char tag, int value);
    ServiceRequest& byte(unsigned char tag, unsigned char value); // a one-byte item (a shutdown mode)
    ServiceRequest& flag(unsigned char tag);
    QByteArray bytes() const;

private:
    Firebird::IXpbBuilder* m_builder;
};

class ServiceManager {
public:
    // name: "host/port:service_mgr" or "service_mgr"; the credentials are sent, never kept. A
    // server that takes the connection and says nothing is given up after the connect timeout.
    ServiceManager(const QString& name, const QString& user, const QString& password);
    ~ServiceManager();
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;

    QString serverVersion();
    QString serverFolder(); // the server's installation folder ($FIREBIRD)

    void start(const ServiceRequest& request);
    // Reads the running service's output until it ends, handing each line over as it arrives.
    // A failing service raises after the lines it wrote. The server is asked to answer at least
    // once a second, also while the service writes nothing (a sweep, a file that blocks it), and
    // `each` runs at every answer: raising there leaves the service (which the server lets run
    // on unless told otherwise).
    void readLines(const std::function<void(const QString&)>& line, const std::function<void()>& each = {});
    // Starts the request and waits for its end, its output dropped; raises when it failed.
    void run(const ServiceRequest& request);
    // After an isc_action_svc_display_user request: the names of the server's users.
    QStringList userNames();

private:
    // waitSeconds > 0: the server answers within that time even when it has nothing to give.
    QByteArray query(unsigned char item, unsigned bufferSize, int waitSeconds = 0);

    Firebird::IService* m_service = nullptr;
};

} // namespace auditra::dbtools
