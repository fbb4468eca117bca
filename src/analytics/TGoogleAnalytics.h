#pragma once
// The usage-analytics client, one per process: the identity of the installation, the user and the
// session, the description of the machine and of the client's town, state and country, and the
// session counters. It builds the parameters every hit carries (PrepareParams), dispatches hits
// on threads of their own (GAHits.h) and sends a finished hit (SendRequest) when the machine is
// online and the user is a real suite user. Every failure of sending is silent.
//
// Threads: the dispatching operations and the setters run on the user-interface thread, hits run
// on their own; the shared state is read and written under analyticsLock().
#include "analytics/AnalyticsEnvironment.h"
#include "analytics/GAInterfaces.h"

#include <chrono>

namespace auditra {

class VexoIni;

class TGoogleAnalytics : public IGoogleAnalytics, public std::enable_shared_from_this<TGoogleAnalytics> {
public:
    // The client of this process, made with analyticsEnvironment() when there is none; an existing
    // one gets the property id and user id given.
    static GoogleAnalyticsRef New(const QString& AGooglePropertyID, const QString& AUserID);
    // Create: reads and seeds section "analytics" of the configuration file.
    TGoogleAnalytics(AnalyticsEnvironment environment, const QString& AGooglePropertyID, const QString& AUserID);
    // Gives the hits still on their way up to kFinishWait before the client goes, then stops them.
    // A hit's thread that drops the last reference does not wait for itself: the program's release
    // of the client (releaseAnalytics) waits for the hits whoever holds the client.
    ~TGoogleAnalytics() override;
    TGoogleAnalytics(const TGoogleAnalytics&) = delete;
    TGoogleAnalytics& operator=(const TGoogleAnalytics&) = delete;

    static constexpr std::chrono::milliseconds kFinishWait{500};

    QString GooglePropertyID() const override;
    GoogleAnalyticsRef GooglePropertyID(const QString& Value) override;
    QString ClienteID() const override;
    GoogleAnalyticsRef ClienteID(const QString& Value) override;
    QString UserID() const override;
    GoogleAnalyticsRef UserID(const QString& Value) override;
    QString SystemPlatform() const override;
    QString ScreenResolution() const override;
    QString URL() const override;
    GoogleAnalyticsRef URL(const QString& Value) override;
    AppInfoRef AppInfo() const override;

    GoogleAnalyticsRef Event(const QString& AAction, const std::optional<QStringList>& AParams = {}) override;
    GoogleAnalyticsRef Exception(const QString& ADescription, bool AIsFatal) override;
    GoogleAnalyticsRef ScreenView(const QString& AScreenName) override;
    GoogleAnalyticsRef PageView(const QString& APage, const QString& ATitle) override;
    GoogleAnalyticsRef FirstVisit(const QString& APage, const QString& ATitle) override;
    GoogleAnalyticsRef FormOpen(const QString& pFormName) override;
    GoogleAnalyticsRef StartSession(const QString& APage, const QString& ATitle) override;
    GoogleAnalyticsRef EndSession() override;

    void PrepareParams(ParameterList& params) override;
    void SendRequest(ParameterList& params, const QStringList* body) override;

    // Ten random digits (the first 1 to 7, no 9), ".", and the new session id (UnixNow).
    QString NewClienteID();

    // The session counters and what the configuration gave, as they stand.
    quint64 GAHitCount() const;
    qint64 GASessionID() const;
    qint64 GALastHitTime() const;
    bool GAFirstOpen() const;
    QString city() const { return m_city; }
    QString state() const { return m_state; }
    QString country() const { return m_country; }

private:
    GoogleAnalyticsRef self() { return shared_from_this(); }
    // Raises "Google Property ID "TID" não informado!" when the property id is blank.
    void CheckPropertyID() const;
    GoogleAnalyticsRef dispatch(const std::shared_ptr<IGoogleHit>& hit);
    void readConfiguration();
    QString ReadOrSeed(VexoIni& ini, const QString& key, const std::function<QString()>& value);
    bool online() const;

    AnalyticsEnvironment m_environment;
    QString m_propertyId;
    QString m_clientId;
    QString m_userId;
    MachineDescription m_machine;
    QString m_city;
    QString m_state;
    QString m_country;
    quint64 m_hitCount = 0;
    qint64 m_sessionId = 0;
    qint64 m_lastHitTime = 0;
    bool m_firstOpen = true;
    QString m_url;
    AppInfoRef m_appInfo;
};

// The environment New() makes the process's client with: ofThisProcess() until set.
AnalyticsEnvironment analyticsEnvironment();
void setAnalyticsEnvironment(AnalyticsEnvironment environment);

} // namespace auditra
