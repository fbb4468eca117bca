/*
 * Builds service parameter blocks and talks to a Firebird service manager through the client
 * library's OO API, turning every failure into EIBInterBaseError. A ServiceRequest holds a builder
 * that starts with its action tag, so the items added after it are that action's parameters.
 * ServiceManager opens the attachment in its constructor and keeps it until destruction. `start`
 * sends a request's bytes. `query` then pulls one info item at a time, and `readLines`,
 * `userNames` and the server facts decode the replies, whose layout is the item tag, a two-byte
 * little-endian length, then the data.
 */
#include "dbtools/ServiceManager.h"

#include "data/fb/FbApi.h"

#include <ibase.h>

#include <array>
#include <memory>

using namespace Firebird;

namespace auditra::dbtools {
namespace {

// Service errors carry one status code in this system's exception kinds.
template <typename F>
decltype(auto) serviceCall(F&& f)
{
    try {
        // The call is run inside fb::guarded, and an EFDException from it is raised again as
        // EIBInterBaseError with the same message and error code, so callers catch a single kind.
        return fb::guarded(std::forward<F>(f));
    } catch (const EFDException& e) {
        throw EIBInterBaseError(e.message(), e.errorCode());
    }
}

// These are deleters for std::unique_ptr: a builder is freed with dispose(), while a
// reference-counted interface such as the provider is let go with release().
struct Dispose {
    template <typename T>
    void operator()(T* p) const
    {
        p->dispose();
    }
};
struct Release {
    template <typename T>
    void operator()(T* p) const
    {
        p->release();
    }
};

// Bytes are read from the last one to the first, so p[0] ends up least significant. For {0x10,
// 0x02}, step i=1 gives 0x02 and step i=0 gives 0x0210, which is 528.
unsigned littleEndian(const unsigned char* p, int bytes)
{
    unsigned value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

// The builder's buffer is copied into a QByteArray. The bytes then stay valid after the builder is
// changed or disposed, as the ServiceManager constructor does right after sending them.
QByteArray builderBytes(IXpbBuilder* builder)
{
    return serviceCall([&] {
        fb::Status st;
        const unsigned length = builder->getBufferLength(&st);
        return QByteArray(reinterpret_cast<const char*>(builder->getBuffer(&st)), qsizetype(length));
    });
}

} // namespace

ServiceRequest::ServiceRequest(unsigned char action)
{
    // The builder is created empty for SPB_START, and the action tag goes in first. Each
    // text/number/byte/flag call after this adds an item behind the action.
    m_builder = serviceCall([&] {
        fb::Status st;
        return fb::master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0);
    });
    serviceCall([&] {
        fb::Status st;
        m_builder->insertTag(&st, action);
    });
}

ServiceRequest::~ServiceRequest()
{
    m_builder->dispose();
}

// The value is sent as UTF-8. `bytes` is kept outside the lambda so its data lives until
// insertString has copied it.
ServiceRequest& ServiceRequest::text(unsigned char tag, const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    serviceCall([&] {
        fb::Status st;
        m_builder->insertString(&st, tag, bytes.constData());
    });
    return *this;
}

ServiceRequest& ServiceRequest::number(unsigned char tag, int value)
{
    serviceCall([&] {
        fb::Status st;
        m_builder->insertInt(&st, tag, value);
    });
    return *this;
}

// The item carries exactly one byte of data, unlike `number`, which inserts an int.
ServiceRequest& ServiceRequest::byte(unsigned char tag, unsigned char value)
{
    serviceCall([&] {
        fb::Status st;
        m_builder->insertBytes(&st, tag, &value, 1);
    });
    return *this;
}

// A tag with no value, used for switches such as isc_spb_verbose.
ServiceRequest& ServiceRequest::flag(unsigned char tag)
{
    serviceCall([&] {
        fb::Status st;
        m_builder->insertTag(&st, tag);
    });
    return *this;
}

QByteArray ServiceRequest::bytes() const
{
    return builderBytes(m_builder);
}

ServiceManager::ServiceManager(const QString& name, const QString& user, const QString& password)
{
    // The attach is bounded by fb::kConnectTimeout. The same count is also put into the parameter
    // block as isc_spb_connect_timeout.
    serviceCall([&] {
        fb::attachWithin(fb::kConnectTimeout, [&] {
            fb::guarded([&] {
                fb::Status st;
                IXpbBuilder* spb = fb::master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH,
                                                                                   nullptr, 0);
                // The builder is disposed and the provider released when the lambda leaves, on
                // success and on failure alike. Only m_service outlives them.
                const std::unique_ptr<IXpbBuilder, Dispose> owned(spb);
                spb->insertString(&st, isc_spb_user_name, user.toUtf8().constData());
                spb->insertString(&st, isc_spb_password, password.toUtf8().constData());
                spb->insertInt(&st, isc_spb_connect_timeout, int(fb::kConnectTimeout.count()));
                const QByteArray bytes = builderBytes(spb);
                IProvider* provider = fb::master()->getDispatcher();
                const std::unique_ptr<IProvider, Release> ownedProvider(provider);
                m_service = provider->attachServiceManager(&st, name.toUtf8().constData(), unsigned(bytes.size()),
                                                           reinterpret_cast<const unsigned char*>(bytes.constData()));
            });
        });
    });
}

// When the attach failed, m_service is still null and there is nothing to free.
ServiceManager::~ServiceManager()
{
    if (!m_service)
        return;
    fb::Status st;
    try {
        m_service->detach(&st); // releases on success
    } catch (const FbException&) {
        // When detach raises, the interface was not released by it, so it is released here
        // instead.
        m_service->release();
    }
}

QByteArray ServiceManager::query(unsigned char item, unsigned bufferSize, int waitSeconds)
{
    // The reply buffer has bufferSize zero bytes. Whatever the server does not fill stays zero, so
    // the data after a reply's last item reads as zeros.
    QByteArray buffer(qsizetype(bufferSize), '\0');
    serviceCall([&] {
        fb::Status st;
        const std::array<unsigned char, 1> receive{item};
        // isc_info_svc_timeout and its value as four bytes, least significant first.
        const std::array<unsigned char, 7> send{
            isc_info_svc_timeout, 4, 0, static_cast<unsigned char>(waitSeconds), 0, 0, 0};
        // With waitSeconds 0, no send items are passed, and only the one receive item is asked
        // for.
        m_service->query(&st, waitSeconds > 0 ? unsigned(send.size()) : 0, waitSeconds > 0 ? send.data() : nullptr,
                         unsigned(receive.size()), receive.data(), bufferSize,
                         reinterpret_cast<unsigned char*>(buffer.data()));
    });
    return buffer;
}

namespace {

// The text of a reply of one string item: item, two bytes of length, the text.
QString replyText(const QByteArray& reply, unsigned char item)
{
    const auto* p = reinterpret_cast<const unsigned char*>(reply.constData());
    // With fewer than three bytes there is no room for the tag and its two-byte length. A
    // mismatched first byte means the server answered something else.
    if (reply.size() < 3 || p[0] != item)
        throw EIBInterBaseError(QStringLiteral("Resposta inesperada do gerenciador de serviços"), 0);
    const unsigned length = littleEndian(p + 1, 2);
    // The length is capped to what the buffer holds. For example, a reply {item, 5, 0, "hello"}
    // gives "hello".
    return QString::fromUtf8(reply.constData() + 3, qMin(qsizetype(length), reply.size() - 3));
}

} // namespace

QString ServiceManager::serverVersion()
{
    return replyText(query(isc_info_svc_server_version, 1024), isc_info_svc_server_version);
}

QString ServiceManager::serverFolder()
{
    return replyText(query(isc_info_svc_get_env, 1024), isc_info_svc_get_env);
}

void ServiceManager::start(const ServiceRequest& request)
{
    const QByteArray bytes = request.bytes();
    serviceCall([&] {
        fb::Status st;
        m_service->start(&st, unsigned(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()));
    });
}

void ServiceManager::readLines(const std::function<void(const QString&)>& line, const std::function<void()>& each)
{
    // One line per call, so each reaches the caller when the server writes it. An empty line
    // followed by the timeout item says the second passed with nothing to read; an empty line
    // alone says the service has ended.
    for (;;) {
        const QByteArray reply = query(isc_info_svc_line, 4096, 1);
        const auto* p = reinterpret_cast<const unsigned char*>(reply.constData());
        // Every reply must start with the line item, whether it carries text or not.
        if (p[0] != isc_info_svc_line)
            throw EIBInterBaseError(QStringLiteral("Resposta inesperada do gerenciador de serviços"), 0);
        const unsigned length = littleEndian(p + 1, 2);
        const qsizetype after = 3 + qsizetype(length);
        // `waiting` looks at the byte right after the line's text. A timeout or not-ready marker
        // there means the server only answered because the one-second wait ran out.
        const bool waiting = after < reply.size()
            && (p[after] == isc_info_svc_timeout || p[after] == isc_info_data_not_ready);
        if (length > 0)
            line(QString::fromUtf8(reply.constData() + 3, qMin(qsizetype(length), reply.size() - 3)));
        else if (!waiting)
            return;
        // `each` runs after every reply that did not end the loop, both with text and without, so
        // a stop check in it is reached at least once a second.
        if (each)
            each();
    }
}

void ServiceManager::run(const ServiceRequest& request)
{
    start(request);
    // The lines are dropped, but reading them is what waits for the service to end and lets its
    // failure surface.
    readLines([](const QString&) {});
}

QStringList ServiceManager::userNames()
{
    // The list comes in pieces until an empty one; the items may straddle two pieces.
    QByteArray data;
    for (;;) {
        // Each reply holds one piece of the list. Pieces are joined before parsing because an item
        // can begin in one piece and end in the next.
        const QByteArray reply = query(isc_info_svc_get_users, 65000);
        const auto* p = reinterpret_cast<const unsigned char*>(reply.constData());
        if (p[0] != isc_info_svc_get_users)
            throw EIBInterBaseError(QStringLiteral("Resposta inesperada do gerenciador de serviços"), 0);
        const unsigned length = littleEndian(p + 1, 2);
        if (length == 0)
            break;
        data.append(reply.constData() + 3, qMin(qsizetype(length), reply.size() - 3));
    }
    QStringList names;
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    qsizetype i = 0;
    // The joined list is a run of tagged items. Name items carry a two-byte length and their text,
    // while id and admin items are a fixed four bytes.
    while (i < data.size()) {
        const unsigned char tag = p[i++];
        switch (tag) {
        case isc_spb_sec_username:
        case isc_spb_sec_firstname:
        case isc_spb_sec_middlename:
        case isc_spb_sec_lastname:
        case isc_spb_sec_groupname: {
            // A length cut off at the end of the data ends parsing with the names read so far.
            if (i + 2 > data.size())
                return names;
            const unsigned length = littleEndian(p + i, 2);
            i += 2;
            // Only user names are kept. The other text items are skipped over by their length.
            if (tag == isc_spb_sec_username)
                names.append(QString::fromUtf8(data.constData() + i, qMin(qsizetype(length), data.size() - i)));
            i += length;
            break;
        }
        case isc_spb_sec_userid:
        case isc_spb_sec_groupid:
        case isc_spb_sec_admin:
            i += 4;
            break;
        default: // isc_info_end or a tag this reader does not know: the list ends here
            return names;
        }
    }
    return names;
}

} // namespace auditra::dbtools
