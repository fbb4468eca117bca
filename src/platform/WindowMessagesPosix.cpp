// Window messages over Unix stream sockets. Every window of the user listens on a socket named
// "<ClassName>.<handle>" in one private directory: $XDG_RUNTIME_DIR/vexo-windows/, or
// /tmp/vexo-windows-<uid>/ without XDG_RUNTIME_DIR. Only the user's own processes get an answer.
#include "platform/WindowMessages.h"

#include "core/Exceptions.h"
#include "platform/WindowMessagesFrame.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace auditra {

namespace {

using Clock = std::chrono::steady_clock;

// A sender writes its whole frame right after connecting: on loopback even a block of
// kMaxCopyDataSize takes milliseconds. A connection whose frame is not complete by then is dropped.
// Connections are read as their bytes come, each on its own, so a silent one holds nothing but its
// own slot until then.
constexpr std::chrono::milliseconds kFrameDeadline{500};
// Connections being read at once by one window; beyond this the oldest is dropped, so that a crowd
// of silent connections cannot keep a sender out.
constexpr size_t kMaxPendingConnections = 32;
// How long the answer may wait for room in the socket of the sender (8 bytes: never, in practice).
constexpr std::chrono::milliseconds kAnswerTimeout{1000};

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    ~UniqueFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Creates the directory when missing; refuses one that another user could reach or plant.
QString windowsDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString dir = runtime.isEmpty() ? QStringLiteral("/tmp/vexo-windows-%1").arg(::geteuid())
                                    : runtime + QStringLiteral("/vexo-windows");
    const QByteArray native = QFile::encodeName(dir);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw Exception(
            QStringLiteral("Não é possível criar a pasta de mensagens entre janelas %1: %2").arg(dir, systemError()));
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & 077) != 0)
        throw Exception(QStringLiteral("A pasta de mensagens entre janelas %1 não é uma pasta do usuário "
                                       "fechada aos demais usuários; a comunicação com o Módulo Principal "
                                       "foi recusada.")
                            .arg(dir));
    return dir;
}

QString socketName(const QString& className, WindowHandle handle)
{
    return className + QLatin1Char('.') + QString::number(handle);
}

void requireSocketPathFits(const QString& path)
{
    if (QFile::encodeName(path).size() >= static_cast<qsizetype>(sizeof(sockaddr_un::sun_path)))
        throw Exception(QStringLiteral("O caminho %1 é longo demais para uma janela de mensagens.").arg(path));
}

sockaddr_un socketAddress(const QString& path)
{
    requireSocketPathFits(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
    return address;
}

UniqueFd newSocket()
{
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid())
        throw Exception(QStringLiteral("Não é possível criar uma janela de mensagens: %1").arg(systemError()));
    return fd;
}

// A connected socket, or an invalid one with errno telling why.
UniqueFd connectTo(const QString& path)
{
    UniqueFd fd = newSocket();
    const sockaddr_un address = socketAddress(path);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return UniqueFd();
    return fd;
}

bool peerIsSameUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// Sockets of the directory whose name ends in "." + the handle, or of one class when className is
// given; each with the handle its name carries.
std::vector<std::pair<QString, WindowHandle>> windowSockets(const QString& dir, const QString& className)
{
    std::vector<std::pair<QString, WindowHandle>> sockets;
    const QStringList names = QDir(dir).entryList(
        {className.isEmpty() ? QStringLiteral("*.*") : className + QStringLiteral(".*")},
        QDir::System | QDir::CaseSensitive);
    for (const QString& name : names) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString digits = name.mid(dot + 1);
        const bool decimal = !digits.isEmpty()
            && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        bool ok = false;
        const WindowHandle handle = digits.toUInt(&ok);
        if (dot > 0 && decimal && ok && handle != 0 && (className.isEmpty() || name.left(dot) == className))
            sockets.emplace_back(dir + QLatin1Char('/') + name, handle);
    }
    return sockets;
}

// Whether a window listens at the path; the socket file of a window that is gone is removed.
bool isLive(const QString& path)
{
    if (connectTo(path).valid())
        return true;
    if (errno == ECONNREFUSED)
        ::unlink(QFile::encodeName(path).constData());
    return false;
}

enum class Transfer { Complete, Closed, TimedOut };

thread_local std::vector<MessageWindow::Impl*> t_windows;

} // namespace

class MessageWindow::Impl {
public:
    Impl(const QString& className, CopyDataHandler handler);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Accepts the new connections, reads what has arrived on each without waiting, drops those
    // past their deadline and calls the handler for every complete frame. Re-entrant: a handler may
    // send, and the wait of that send serves this window again.
    void serveIncoming();
    quint64 call(const CopyData& message) const { return m_handler(message); }

    const QString& className() const { return m_className; }
    WindowHandle handle() const { return m_handle; }
    // The listening socket and the connections being read, for a wait that serves this window.
    void addPollFds(std::vector<pollfd>& fds) const;

private:
    // One incoming connection, read as its bytes come: the header, then the data block.
    struct Incoming {
        UniqueFd fd;
        QByteArray bytes;
        std::optional<windowframe::Header> header;
        Clock::time_point deadline;
        std::unique_ptr<QSocketNotifier> notifier;
    };
    enum class Progress { Reading, Complete, Dropped };

    WindowHandle registerUniqueHandle(const QString& dir, const QString& tempPath);
    void acceptNew();
    static Progress readAvailable(Incoming& connection);
    void scheduleExpiry();

    const QString m_className;
    WindowHandle m_handle = 0;
    CopyDataHandler m_handler;
    UniqueFd m_listener;
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<std::unique_ptr<Incoming>> m_incoming; // oldest first
    QTimer m_expiry;
    // Gone with the window: a handler may destroy the window whose frames are being answered.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

namespace {

// Waits until fd is ready for the events or the deadline passes; meanwhile, when serving, handles
// the connections made to the windows of this thread (the re-entrant part of a send).
bool waitFor(int fd, short events, Clock::time_point deadline, bool serving)
{
    for (;;) {
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (remaining.count() <= 0)
            return false;
        std::vector<pollfd> fds{{fd, events, 0}};
        const std::vector<MessageWindow::Impl*> windows = serving ? t_windows : std::vector<MessageWindow::Impl*>{};
        for (const MessageWindow::Impl* window : windows)
            window->addPollFds(fds);
        // Woken at least every deadline, so that silent connections are dropped meanwhile too.
        const qint64 wait = serving ? std::min<qint64>(remaining.count(), kFrameDeadline.count()) : remaining.count();
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(std::min<qint64>(wait, 1 << 30)));
        if (ready < 0 && errno != EINTR)
            return false;
        for (MessageWindow::Impl* window : windows) {
            // A handler may have destroyed another window of this thread.
            if (std::find(t_windows.begin(), t_windows.end(), window) != t_windows.end())
                window->serveIncoming();
        }
        if (ready > 0 && fds[0].revents != 0)
            return true;
    }
}

Transfer readExactly(int fd, qsizetype size, QByteArray& out, Clock::time_point deadline, bool serving)
{
    out.resize(size);
    qsizetype done = 0;
    while (done < size) {
        if (!waitFor(fd, POLLIN, deadline, serving))
            return Transfer::TimedOut;
        const ssize_t n = ::recv(fd, out.data() + done, static_cast<size_t>(size - done), MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return Transfer::Closed;
        done += std::max<ssize_t>(n, 0);
    }
    return Transfer::Complete;
}

// MSG_NOSIGNAL: a peer that gave up must not kill this process with SIGPIPE.
Transfer writeAll(int fd, const QByteArray& data, Clock::time_point deadline, bool serving)
{
    qsizetype done = 0;
    while (done < data.size()) {
        if (!waitFor(fd, POLLOUT, deadline, serving))
            return Transfer::TimedOut;
        const ssize_t n = ::send(fd, data.constData() + done, static_cast<size_t>(data.size() - done),
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return Transfer::Closed;
        done += std::max<ssize_t>(n, 0);
    }
    return Transfer::Complete;
}

} // namespace

MessageWindow::Impl::Impl(const QString& className, CopyDataHandler handler)
    : m_className(className), m_handler(std::move(handler)), m_listener(newSocket())
{
    const QString dir = windowsDirectory();
    // Bound and listening under a hidden name first, so that no finder takes the new socket for the
    // file of a dead window and removes it.
    const QString tempPath = dir
        + QStringLiteral("/.new-%1-%2").arg(::getpid()).arg(QRandomGenerator::system()->generate());
    const sockaddr_un address = socketAddress(tempPath);
    if (::bind(m_listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || ::listen(m_listener.get(), SOMAXCONN) != 0)
        throw Exception(QStringLiteral("Não é possível registrar a janela %1: %2").arg(className, systemError()));
    try {
        m_handle = registerUniqueHandle(dir, tempPath);
    } catch (...) {
        ::unlink(QFile::encodeName(tempPath).constData());
        throw;
    }
    ::unlink(QFile::encodeName(tempPath).constData());
    m_notifier = std::make_unique<QSocketNotifier>(m_listener.get(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { serveIncoming(); });
    m_expiry.setSingleShot(true);
    QObject::connect(&m_expiry, &QTimer::timeout, [this] { serveIncoming(); });
    t_windows.push_back(this);
}

// The handle is random; one already used by a live window of any class is skipped, and link()
// fails rather than replace an existing socket file.
WindowHandle MessageWindow::Impl::registerUniqueHandle(const QString& dir, const QString& tempPath)
{
    const QByteArray tempNative = QFile::encodeName(tempPath);
    requireSocketPathFits(dir + QLatin1Char('/') + socketName(m_className, 0xFFFFFFFFu));
    for (int attempt = 0; attempt < 64; ++attempt) {
        const WindowHandle candidate = QRandomGenerator::system()->bounded(1u, 0xFFFFFFFFu);
        const auto sameHandle = windowSockets(dir, QString());
        const bool taken = std::any_of(sameHandle.begin(), sameHandle.end(), [&](const auto& socket) {
            return socket.second == candidate && isLive(socket.first);
        });
        if (taken)
            continue;
        const QString path = dir + QLatin1Char('/') + socketName(m_className, candidate);
        if (::link(tempNative.constData(), QFile::encodeName(path).constData()) == 0) {
            m_path = path;
            return candidate;
        }
        if (errno != EEXIST)
            break;
    }
    throw Exception(QStringLiteral("Não é possível registrar a janela %1: %2").arg(m_className, systemError()));
}

MessageWindow::Impl::~Impl()
{
    t_windows.erase(std::remove(t_windows.begin(), t_windows.end(), this), t_windows.end());
    m_incoming.clear();
    m_notifier.reset();
    ::unlink(QFile::encodeName(m_path).constData());
}

void MessageWindow::Impl::addPollFds(std::vector<pollfd>& fds) const
{
    fds.push_back({m_listener.get(), POLLIN, 0});
    for (const auto& connection : m_incoming)
        fds.push_back({connection->fd.get(), POLLIN, 0});
}

// Connections of other users are closed at once.
void MessageWindow::Impl::acceptNew()
{
    for (;;) {
        UniqueFd fd(::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd.valid())
            return;
        if (!peerIsSameUser(fd.get()))
            continue;
        if (m_incoming.size() >= kMaxPendingConnections)
            m_incoming.erase(m_incoming.begin());
        auto connection = std::make_unique<Incoming>();
        connection->fd = std::move(fd);
        connection->deadline = Clock::now() + kFrameDeadline;
        connection->notifier = std::make_unique<QSocketNotifier>(connection->fd.get(), QSocketNotifier::Read);
        QObject::connect(connection->notifier.get(), &QSocketNotifier::activated, [this] { serveIncoming(); });
        m_incoming.push_back(std::move(connection));
    }
}

// Frames with a wrong magic, another message or a block over kMaxCopyDataSize are dropped without
// an answer; so is a peer that closes or fails before its frame is whole.
MessageWindow::Impl::Progress MessageWindow::Impl::readAvailable(Incoming& connection)
{
    for (;;) {
        const qsizetype wanted = windowframe::kHeaderSize
            + (connection.header ? qsizetype(connection.header->cbData) : 0);
        if (connection.bytes.size() == wanted) {
            if (connection.header)
                return Progress::Complete;
            connection.header = windowframe::decodeHeader(connection.bytes);
            if (!connection.header)
                return Progress::Dropped;
            continue;
        }
        const qsizetype done = connection.bytes.size();
        connection.bytes.resize(wanted);
        const ssize_t n = ::recv(connection.fd.get(), connection.bytes.data() + done,
                                 static_cast<size_t>(wanted - done), MSG_DONTWAIT);
        connection.bytes.resize(done + std::max<ssize_t>(n, 0));
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return Progress::Dropped;
        if (n < 0 && errno == EAGAIN)
            return Progress::Reading;
    }
}

void MessageWindow::Impl::scheduleExpiry()
{
    if (m_incoming.empty()) {
        m_expiry.stop();
        return;
    }
    const auto nearest = std::min_element(m_incoming.begin(), m_incoming.end(),
                                          [](const auto& a, const auto& b) { return a->deadline < b->deadline; });
    const auto left = std::chrono::ceil<std::chrono::milliseconds>((*nearest)->deadline - Clock::now());
    m_expiry.start(static_cast<int>(std::max<qint64>(left.count(), 0)) + 1);
}

void MessageWindow::Impl::serveIncoming()
{
    acceptNew();
    std::vector<std::unique_ptr<Incoming>> complete;
    const auto now = Clock::now();
    for (auto it = m_incoming.begin(); it != m_incoming.end();) {
        const Progress progress = readAvailable(**it);
        if (progress == Progress::Complete)
            complete.push_back(std::move(*it));
        if (progress != Progress::Reading || now >= (*it)->deadline)
            it = m_incoming.erase(it);
        else
            ++it;
    }
    scheduleExpiry();
    // Taken out of m_incoming first: the handlers may serve this window again.
    const std::weak_ptr<int> alive = m_alive;
    for (const auto& connection : complete) {
        if (alive.expired())
            return;
        connection->notifier.reset();
        const quint64 result = call(
            {connection->header->wParam, connection->header->dwData, connection->bytes.mid(windowframe::kHeaderSize)});
        writeAll(connection->fd.get(), windowframe::encodeResult(result), Clock::now() + kAnswerTimeout, false);
    }
}

MessageWindow::MessageWindow(const QString& className, CopyDataHandler handler)
    : d(std::make_unique<Impl>(className, std::move(handler)))
{
}

MessageWindow::~MessageWindow() = default;

const QString& MessageWindow::className() const
{
    return d->className();
}

WindowHandle MessageWindow::handle() const
{
    return d->handle();
}

WindowHandle findWindow(const QString& className)
{
    for (const auto& [path, handle] : windowSockets(windowsDirectory(), className)) {
        if (isLive(path))
            return handle;
    }
    return 0;
}

SendResult sendCopyData(WindowHandle target, quint64 wParam, quint64 dwData, const QByteArray& bytes,
                        std::chrono::milliseconds timeout)
{
    if (bytes.size() > static_cast<qsizetype>(kMaxCopyDataSize))
        return {SendOutcome::Refused, 0};
    const CopyData message{wParam, dwData, bytes};
    const auto own = std::find_if(t_windows.begin(), t_windows.end(),
                                  [target](const MessageWindow::Impl* window) { return window->handle() == target; });
    if (own != t_windows.end())
        return {SendOutcome::Answered, (*own)->call(message)};

    const auto deadline = Clock::now() + timeout;
    for (const auto& [path, handle] : windowSockets(windowsDirectory(), QString())) {
        if (handle != target)
            continue;
        const UniqueFd connection = connectTo(path);
        if (!connection.valid())
            continue;
        if (!peerIsSameUser(connection.get()))
            return {SendOutcome::Refused, 0};
        const Transfer sent = writeAll(connection.get(), windowframe::encodeCopyData(message), deadline, true);
        QByteArray answer;
        const Transfer answered = sent == Transfer::Complete
            ? readExactly(connection.get(), windowframe::kResultSize, answer, deadline, true)
            : sent;
        switch (answered) {
        case Transfer::Complete:
            return {SendOutcome::Answered, windowframe::decodeResult(answer)};
        case Transfer::TimedOut:
            return {SendOutcome::TimedOut, 0};
        case Transfer::Closed:
            return {SendOutcome::Refused, 0};
        }
    }
    return {SendOutcome::NoWindow, 0};
}

} // namespace auditra
