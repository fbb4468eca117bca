// Window messages over Unix stream sockets. Every window of the user listens on a socket named
// "<ClassName>.<handle>" in one private directory: $XDG_RUNTIME_DIR/vexo-windows/, or
// /tmp/vexo-windows-<uid>/ without XDG_RUNTIME_DIR. Only the user's own processes get an answer.
#include "platform/WindowMessages.h"
#include "platform/WindowMessagesFrame.h"

#include "core/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSocketNotifier>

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

// A sender writes its whole frame right after connecting; a peer slower than this is dropped so
// that it cannot hold the receiving thread.
constexpr std::chrono::milliseconds kFrameReadTimeout{5000};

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
    const QString dir = runtime.isEmpty() ? QStringLiteral("/tmp/vexo-windows-%1").arg(::geteuid())
                                          : runtime + QStringLiteral("/vexo-windows");
    const QByteArray native = QFile::encodeName(dir);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw Exception(QStringLiteral("Não é possível criar a pasta de mensagens entre janelas %1: %2")
                            .arg(dir, systemError()));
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

    // Accepts and handles every pending connection.
    void serveIncoming();
    quint64 call(const CopyData& message) const { return m_handler(message); }

    const QString& className() const { return m_className; }
    WindowHandle handle() const { return m_handle; }
    int listener() const { return m_listener.get(); }

private:
    WindowHandle registerUniqueHandle(const QString& dir, const QString& tempPath);
    void serve(const UniqueFd& connection) const;

    const QString m_className;
    WindowHandle m_handle = 0;
    CopyDataHandler m_handler;
    UniqueFd m_listener;
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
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
            fds.push_back({window->listener(), POLLIN, 0});
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(std::min<qint64>(remaining.count(), 1 << 30)));
        if (ready < 0 && errno != EINTR)
            return false;
        for (size_t i = 1; ready > 0 && i < fds.size(); ++i) {
            MessageWindow::Impl* window = windows[i - 1];
            // A handler may have destroyed another window of this thread.
            if (fds[i].revents != 0 && std::find(t_windows.begin(), t_windows.end(), window) != t_windows.end())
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
    const QString tempPath = dir + QStringLiteral("/.new-%1-%2").arg(::getpid()).arg(QRandomGenerator::system()->generate());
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
    m_notifier.reset();
    ::unlink(QFile::encodeName(m_path).constData());
}

void MessageWindow::Impl::serveIncoming()
{
    for (;;) {
        const UniqueFd connection(::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection.valid())
            return;
        serve(connection);
    }
}

// Connections of other users, and frames with a wrong magic, another message or a block over
// kMaxCopyDataSize are closed without an answer and without calling the handler.
void MessageWindow::Impl::serve(const UniqueFd& connection) const
{
    if (!peerIsSameUser(connection.get()))
        return;
    const auto deadline = Clock::now() + kFrameReadTimeout;
    QByteArray header;
    if (readExactly(connection.get(), windowframe::kHeaderSize, header, deadline, false) != Transfer::Complete)
        return;
    const std::optional<windowframe::Header> decoded = windowframe::decodeHeader(header);
    if (!decoded)
        return;
    CopyData message{decoded->wParam, decoded->dwData, {}};
    if (readExactly(connection.get(), decoded->cbData, message.data, deadline, false) != Transfer::Complete)
        return;
    const quint64 result = call(message);
    writeAll(connection.get(), windowframe::encodeResult(result), Clock::now() + kFrameReadTimeout, false);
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
