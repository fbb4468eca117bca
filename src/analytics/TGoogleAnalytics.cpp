/*
 * Implements the process's analytics client. New keeps one client per process through a weak
 * reference, so the client lives only while callers hold it. The constructor takes its clock,
 * machine description and configuration-file values from an AnalyticsEnvironment, which
 * setAnalyticsEnvironment can replace. Each dispatching operation checks the property id, builds a
 * hit through the factory, hands it to the invoker and records the hit time once the hit has its
 * parameters. PrepareParams and SendRequest supply each hit's common parameters and its sending,
 * sharing identity and counters with the hit threads under analyticsLock().
 */
#include "analytics/TGoogleAnalytics.h"

#include "analytics/AnalyticsLock.h"
#include "analytics/CollectRequest.h"
#include "analytics/CollectSender.h"
#include "analytics/HitThreads.h"
#include "analytics/ParameterList.h"
#include "analytics/TGoogleAnalyticsFactory.h"
#include "analytics/TGoogleAnalyticsInvoker.h"
#include "config/DeploySettings.h"
#include "config/Locations.h"
#include "config/VexoIni.h"
#include "core/Exceptions.h"
#include "platform/NetworkState.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QScreen>
#include <QSysInfo>
#include <QUrl>

#include <memory>

namespace auditra {

namespace {

// The section of the configuration file that holds cidade, estado, pais and first_open.
const QString kSection = QStringLiteral("analytics");

// A hit's thread normally has its parameters ready within moments; a thread that never got to run
// must not hold the window up.
constexpr std::chrono::seconds kPreparedBound{5};

// State shared by every caller of New under its own mutex. The client is held weakly, so it ends
// when the last caller's reference goes, and the next New makes a fresh one. The environment, when
// set, replaces ofThisProcess() for that next client.
struct ProcessClient {
    QMutex mutex;
    std::weak_ptr<TGoogleAnalytics> client;
    std::optional<AnalyticsEnvironment> environment;
};

ProcessClient& processClient()
{
    static ProcessClient process;
    return process;
}

} // namespace

// --- environment ---------------------------------------------------------------------------------

qint64 localClockUnixNow()
{
    const QDateTime local = QDateTime::currentDateTime();
    // Rebuilds the local wall-clock time as if it were UTC, so the count follows the local clock:
    // 10:00 local gives the same seconds as 10:00 UTC on that date, whatever the zone.
    return QDateTime(local.date(), local.time(), Qt::UTC).toSecsSinceEpoch();
}

MachineDescription thisMachine()
{
    MachineDescription machine;
    machine.platformName = QSysInfo::prettyProductName();
    machine.platformVersion = QSysInfo::productVersion();
    // A screen is asked for only under a QGuiApplication; otherwise the resolution is "0x0" and
    // the depth "0-bits".
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen()
        : nullptr;
    const QSize size = screen ? screen->size() : QSize(0, 0);
    // A 1920 by 1080 screen of depth 24 gives "1920x1080" and "24-bits".
    machine.screenResolution = QString::number(size.width()) + u'x' + QString::number(size.height());
    machine.colourDepth = QString::number(screen ? screen->depth() : 0) + QStringLiteral("-bits");
    return machine;
}

AnalyticsEnvironment AnalyticsEnvironment::ofThisProcess()
{
    AnalyticsEnvironment environment;
    // Surrounding spaces are dropped from the endpoint; the constructor also drops trailing
    // slashes.
    environment.endpoint = DeploySettings::instance().analyticsEndpoint().trimmed();
    // The configuration folder by camIniSistema's rule; start-up has installed the exception handler.
    // The return type is spelt out: deduced, it would be the string builder, which refers to the
    // folder's temporary string that is gone by the time std::function turns it into a QString.
    environment.configFilePath = []() -> QString {
        return Locations::instance().configFolder(QStringLiteral("VEXO.INI")) + QStringLiteral("Vexo.ini");
    };
    environment.unixNow = &localClockUnixNow;
    environment.isOnline = [] { return auditra::isOnline(); };
    environment.machine = &thisMachine;
    return environment;
}

AnalyticsEnvironment analyticsEnvironment()
{
    ProcessClient& process = processClient();
    const QMutexLocker lock(&process.mutex);
    // Without a set environment, each call builds a fresh one from the current deployment
    // settings.
    return process.environment ? *process.environment : AnalyticsEnvironment::ofThisProcess();
}

void setAnalyticsEnvironment(AnalyticsEnvironment environment)
{
    ProcessClient& process = processClient();
    const QMutexLocker lock(&process.mutex);
    process.environment = std::move(environment);
}

// --- construction --------------------------------------------------------------------------------

GoogleAnalyticsRef TGoogleAnalytics::New(const QString& AGooglePropertyID, const QString& AUserID)
{
    ProcessClient& process = processClient();
    QMutexLocker lock(&process.mutex);
    // An existing client is reused and its ids overwritten; the process mutex is released first,
    // so the setters, which take analyticsLock, run without it.
    if (const std::shared_ptr<TGoogleAnalytics> existing = process.client.lock()) {
        lock.unlock();
        existing->GooglePropertyID(AGooglePropertyID);
        existing->UserID(AUserID);
        return existing;
    }
    // Only a new client reads the environment, so setAnalyticsEnvironment affects clients made
    // after it, not one still held.
    AnalyticsEnvironment environment = process.environment ? *process.environment
                                                           : AnalyticsEnvironment::ofThisProcess();
    auto client = std::make_shared<TGoogleAnalytics>(std::move(environment), AGooglePropertyID, AUserID);
    process.client = client;
    return client;
}

TGoogleAnalytics::TGoogleAnalytics(AnalyticsEnvironment environment, const QString& AGooglePropertyID,
                                   const QString& AUserID)
    : m_environment(std::move(environment)), m_propertyId(AGooglePropertyID), m_userId(AUserID)
{
    // The clock must be set before NewClienteID, which reads it for the session id.
    if (!m_environment.unixNow)
        m_environment.unixNow = &localClockUnixNow;
    m_clientId = NewClienteID();
    // Without a machine function, the description keeps its default values.
    if (m_environment.machine)
        m_machine = m_environment.machine();
    m_hitCount = 0;
    m_lastHitTime = 0;
    readConfiguration();
    QString base = m_environment.endpoint;
    // An endpoint given as "e/" or "e//" yields the same URL as "e".
    while (base.endsWith(u'/'))
        base.chop(1);
    m_url = base + QString::fromUtf16(kCollectPath);
    m_appInfo = TGoogleAnalyticsFactory::New()->AppInfo();
}

TGoogleAnalytics::~TGoogleAnalytics()
{
    finishHitThreads(kFinishWait);
}

void TGoogleAnalytics::readConfiguration()
{
    std::unique_ptr<VexoIni> ini;
    try {
        // An empty path is passed when the environment gives no configFilePath.
        ini = std::make_unique<VexoIni>(m_environment.configFilePath ? m_environment.configFilePath() : QString());
    } catch (...) {
        m_firstOpen = true; // an unreadable file leaves the place empty
        return;
    }
    m_city = ReadOrSeed(*ini, QStringLiteral("cidade"), m_environment.registryCity);
    m_state = ReadOrSeed(*ini, QStringLiteral("estado"), m_environment.registryState);
    // Country falls back to "Brasil" when the file lacks it; city and state take their seeds from
    // the environment's registry functions.
    m_country = ReadOrSeed(*ini, QStringLiteral("pais"), [] { return QStringLiteral("Brasil"); });
    try {
        // A present key is read as is: "S" means first open, any other value does not. An absent
        // key is seeded with "N", so only this run counts as the first.
        if (ini->value(kSection, QStringLiteral("first_open"))) {
            m_firstOpen = ini->readString(kSection, QStringLiteral("first_open"), QStringLiteral("S")) == u"S";
        } else {
            ini->writeString(kSection, QStringLiteral("first_open"), QStringLiteral("N"));
            m_firstOpen = true;
        }
    } catch (...) {
        // A failure reading or writing the flag counts as a first open.
        m_firstOpen = true;
    }
}

QString TGoogleAnalytics::ReadOrSeed(VexoIni& ini, const QString& key, const std::function<QString()>& value)
{
    try {
        // The registry is asked first, whether or not the file has the key: a registry that cannot
        // tell leaves the value empty.
        if (!value)
            return {};
        const QString seed = value();
        // The seed is written only for a missing key and then read back with the seed as default,
        // so the file's value wins when present.
        if (!ini.value(kSection, key))
            ini.writeString(kSection, key, seed);
        return ini.readString(kSection, key, seed);
    } catch (...) {
        return {};
    }
}

QString TGoogleAnalytics::NewClienteID()
{
    QRandomGenerator& random = *QRandomGenerator::global();
    QString digits = QString::number(random.bounded(1, 8));
    for (int i = 1; i < 10; ++i)
        digits += QString::number(random.bounded(0, 9));
    // Client id and session id share one clock reading: a client id ending ".1000" comes with
    // session id 1000.
    const qint64 now = m_environment.unixNow();
    const QMutexLocker lock(&analyticsLock());
    // Only the session id is written under the lock; the clock and the random digits are taken
    // outside it.
    m_sessionId = now;
    return digits + u'.' + QString::number(m_sessionId);
}

// --- accessors -----------------------------------------------------------------------------------

QString TGoogleAnalytics::GooglePropertyID() const
{
    const QMutexLocker lock(&analyticsLock());
    return m_propertyId;
}

GoogleAnalyticsRef TGoogleAnalytics::GooglePropertyID(const QString& Value)
{
    const QMutexLocker lock(&analyticsLock());
    m_propertyId = Value;
    // Setters return self() for chaining, which needs the client to be owned by a shared_ptr, as
    // New makes it.
    return self();
}

QString TGoogleAnalytics::ClienteID() const
{
    const QMutexLocker lock(&analyticsLock());
    return m_clientId;
}

GoogleAnalyticsRef TGoogleAnalytics::ClienteID(const QString& Value)
{
    const QMutexLocker lock(&analyticsLock());
    m_clientId = Value;
    return self();
}

QString TGoogleAnalytics::UserID() const
{
    const QMutexLocker lock(&analyticsLock());
    return m_userId;
}

GoogleAnalyticsRef TGoogleAnalytics::UserID(const QString& Value)
{
    const QMutexLocker lock(&analyticsLock());
    m_userId = Value;
    return self();
}

QString TGoogleAnalytics::SystemPlatform() const
{
    // Read without the lock: m_machine and m_appInfo are assigned only in the constructor.
    return m_machine.platformName;
}

QString TGoogleAnalytics::ScreenResolution() const
{
    return m_machine.screenResolution;
}

QString TGoogleAnalytics::URL() const
{
    const QMutexLocker lock(&analyticsLock());
    return m_url;
}

GoogleAnalyticsRef TGoogleAnalytics::URL(const QString& Value)
{
    const QMutexLocker lock(&analyticsLock());
    m_url = Value;
    return self();
}

AppInfoRef TGoogleAnalytics::AppInfo() const
{
    return m_appInfo;
}

quint64 TGoogleAnalytics::GAHitCount() const
{
    const QMutexLocker lock(&analyticsLock());
    return m_hitCount;
}

qint64 TGoogleAnalytics::GASessionID() const
{
    const QMutexLocker lock(&analyticsLock());
    return m_sessionId;
}

qint64 TGoogleAnalytics::GALastHitTime() const
{
    const QMutexLocker lock(&analyticsLock());
    return m_lastHitTime;
}

bool TGoogleAnalytics::GAFirstOpen() const
{
    const QMutexLocker lock(&analyticsLock());
    return m_firstOpen;
}

// --- dispatching ---------------------------------------------------------------------------------

void TGoogleAnalytics::CheckPropertyID() const
{
    // A property id of spaces only counts as blank too.
    if (GooglePropertyID().trimmed().isEmpty())
        throw auditra::Exception(QStringLiteral("Google Property ID \"TID\" não informado!"));
}

GoogleAnalyticsRef TGoogleAnalytics::dispatch(const std::shared_ptr<IGoogleHit>& hit)
{
    // The hit is handed to the invoker first; the wait below then bounds how long this thread
    // waits for it.
    TGoogleAnalyticsInvoker::New()->Add(hit->Send())->Execute();
    // The hit's "_ss" compares with the previous hit's time, so this hit's time is recorded only
    // once its parameters are complete.
    hit->prepared().wait_for(kPreparedBound);
    const qint64 now = m_environment.unixNow();
    const QMutexLocker lock(&analyticsLock());
    m_lastHitTime = now;
    return self();
}

GoogleAnalyticsRef TGoogleAnalytics::Event(const QString& AAction, const std::optional<QStringList>& AParams)
{
    // Each operation checks the property id first, so a blank id raises before any hit object is
    // made.
    CheckPropertyID();
    const std::shared_ptr<IGoogleEvent> hit = TGoogleAnalyticsFactory::New()->Event(self());
    hit->Action(AAction);
    if (AParams)
        hit->EventParams(*AParams); // a copy: the caller's list may go as soon as we return
    return dispatch(hit);
}

GoogleAnalyticsRef TGoogleAnalytics::Exception(const QString& ADescription, bool AIsFatal)
{
    CheckPropertyID();
    const std::shared_ptr<IGoogleException> hit = TGoogleAnalyticsFactory::New()->Exception(self());
    hit->Description(ADescription)->isFatal(AIsFatal);
    return dispatch(hit);
}

GoogleAnalyticsRef TGoogleAnalytics::ScreenView(const QString& AScreenName)
{
    CheckPropertyID();
    const std::shared_ptr<IGoogleScreenView> hit = TGoogleAnalyticsFactory::New()->ScreeView(self());
    hit->ScreenName(AScreenName);
    return dispatch(hit);
}

GoogleAnalyticsRef TGoogleAnalytics::PageView(const QString& APage, const QString& ATitle)
{
    CheckPropertyID();
    const std::shared_ptr<IGooglePageView> hit = TGoogleAnalyticsFactory::New()->PageView(self());
    hit->Page(APage)->Title(ATitle);
    return dispatch(hit);
}

GoogleAnalyticsRef TGoogleAnalytics::FirstVisit(const QString& APage, const QString& ATitle)
{
    CheckPropertyID();
    const std::shared_ptr<IGoogleFirstVisit> hit = TGoogleAnalyticsFactory::New()->FirstVisit(self());
    hit->Page(APage)->Title(ATitle);
    return dispatch(hit);
}

GoogleAnalyticsRef TGoogleAnalytics::FormOpen(const QString& pFormName)
{
    CheckPropertyID();
    const std::shared_ptr<IGooglePageView> hit = TGoogleAnalyticsFactory::New()->PageView(self());
    // FormOpen differs from PageView by setting the document host name to the application name and
    // leaving the title empty.
    hit->DocumentHostName(AppInfo()->AppName())->Page(pFormName)->Title(QString());
    return dispatch(hit);
}

GoogleAnalyticsRef TGoogleAnalytics::StartSession(const QString& APage, const QString& ATitle)
{
    // Each line becomes an "ep." parameter in SendRequest. One with an empty value, such as
    // "user_city=" when the city is unknown, is dropped there by ParameterList::set.
    const QStringList session{
        QStringLiteral("user_city=") + m_city,       QStringLiteral("user_region=") + m_state,
        QStringLiteral("user_country=") + m_country, QStringLiteral("app_version=") + AppInfo()->AppVersion(),
        QStringLiteral("user_login=") + UserID(),
    };
    Event(QStringLiteral("session_start"), session);
    // The first visit follows session_start, and the flag is cleared so a later StartSession in
    // the same run sends none.
    if (GAFirstOpen()) {
        FirstVisit(APage, ATitle);
        const QMutexLocker lock(&analyticsLock());
        m_firstOpen = false;
    }
    return self();
}

GoogleAnalyticsRef TGoogleAnalytics::EndSession()
{
    Event(QStringLiteral("session_end"));
    const QMutexLocker lock(&analyticsLock());
    m_lastHitTime = 0; // the next hit starts a session again ("_ss" 1)
    return self();
}

// --- a hit's parameters and its request ----------------------------------------------------------

void TGoogleAnalytics::PrepareParams(ParameterList& params)
{
    const qint64 now = m_environment.unixNow();
    const QMutexLocker lock(&analyticsLock());
    // Every prepared hit raises the count, which is sent as "seg": the third hit of the client
    // sends seg=3.
    ++m_hitCount;
    params.set(QStringLiteral("v"), QString::fromUtf16(kProtocolVersion));
    // Empty values are not sent: a blank user id leaves out uid, while an unknown city still sends
    // geoid as ",state,country".
    params.set(QStringLiteral("tid"), m_propertyId);
    params.set(QStringLiteral("cid"), m_clientId);
    params.set(QStringLiteral("uid"), m_userId);
    params.set(QStringLiteral("ul"), QString::fromUtf16(kLanguage));
    params.set(QStringLiteral("sr"), m_machine.screenResolution);
    params.set(QStringLiteral("uap"), m_machine.platformName);
    params.set(QStringLiteral("uapv"), m_machine.platformVersion);
    // Keys set after this call replace any the app info set with the same name, compared without
    // regard to case.
    m_appInfo->PrepareParams(params);
    params.set(QStringLiteral("ds"), QStringLiteral("app"));
    params.set(QStringLiteral("geoid"), m_city + u',' + m_state + u',' + m_country);
    params.set(QStringLiteral("de"), QStringLiteral("UTF-8"));
    params.set(QStringLiteral("sd"), m_machine.colourDepth);
    params.set(QStringLiteral("gtm"), QStringLiteral("2oeb90"));
    params.set(QStringLiteral("uaw"), QStringLiteral("0"));
    params.set(QStringLiteral("_s"), QStringLiteral("1"));
    params.set(QStringLiteral("sid"), QString::number(m_sessionId));
    params.set(QStringLiteral("sct"), QStringLiteral("1"));
    params.set(QStringLiteral("seg"), QString::number(m_hitCount));
    params.set(QStringLiteral("_ee"), QStringLiteral("1"));
    // _ss is "1" when the clock has passed the last recorded hit's second: last 1000 and now 1001
    // give "1", now 1000 gives "0".
    params.set(QStringLiteral("_ss"), m_lastHitTime < now ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TGoogleAnalytics::online() const
{
    try {
        // A missing online function counts as offline, as does one that throws.
        return m_environment.isOnline && m_environment.isOnline();
    } catch (...) {
        return false;
    }
}

void TGoogleAnalytics::SendRequest(ParameterList& params, const QStringList* body)
{
    try {
        // Offline, nothing is built: the body lines are not copied into params.
        if (!online())
            return;
        CollectRequest request;
        {
            const QMutexLocker lock(&analyticsLock());
            const QString user = m_userId.trimmed();
            if (user.isEmpty() || user == u"MASTER")
                return; // the suite's own maintenance user and development runs are not counted
            // The headers read m_url and the app info under the same lock as the user check.
            request.headers = collectHeaders(QUrl(m_url).host(), m_appInfo->AppName(), m_appInfo->AppVersion());
        }
        if (body) {
            try {
                for (const QString& line : *body) {
                    const ParameterList::Line nameValue = splitNameValue(line);
                    // Each body line "name=value" becomes the parameter "ep.name": "user_login=u1"
                    // gives "ep.user_login=u1".
                    params.set(QStringLiteral("ep.") + nameValue.first, nameValue.second);
                }
            } catch (...) {
                // The lines copied so far are sent.
            }
        }
        // URL() takes analyticsLock itself, so it is read after the block above has released it.
        request.url = BuildCollectURL(URL(), params);
        sendCollectRequest(request);
    } catch (...) {
        // Sending never fails towards the user.
    }
}

} // namespace auditra
