#pragma once
// The interfaces of the usage-analytics client (a Google Analytics 4 measurement-protocol client)
// and of its hits. Every object is reached through a shared pointer to its interface and goes
// with its last reference; setters return the object's own interface so that calls chain.
//
//   ObterAnalytics()->PageView(QStringLiteral("TfrmPrincipal_Log"), QStringLiteral("TfrmPrincipal_Log"));
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <optional>

namespace auditra {

class ParameterList;
class IGoogleAnalytics;
using GoogleAnalyticsRef = std::shared_ptr<IGoogleAnalytics>;

// A hit made ready to run: Execute runs it (on an invoker's thread) and returns the command.
class ICommand {
public:
    virtual ~ICommand() = default;
    virtual std::shared_ptr<ICommand> Execute() = 0;
};
using CommandRef = std::shared_ptr<ICommand>;

// Runs commands, each on a background thread of its own.
class IInvoker {
public:
    virtual ~IInvoker() = default;
    virtual std::shared_ptr<IInvoker> Add(CommandRef Value) = 0;
    // Starts one thread per command, in list order, and returns at once.
    virtual std::shared_ptr<IInvoker> Execute() = 0;
};

// The application's name and version, sent together as "an".
class IGoogleAppInfo {
public:
    virtual ~IGoogleAppInfo() = default;
    virtual QString AppName() const = 0;
    virtual std::shared_ptr<IGoogleAppInfo> AppName(const QString& Value) = 0;
    virtual QString AppVersion() const = 0;
    virtual std::shared_ptr<IGoogleAppInfo> AppVersion(const QString& Value) = 0;
    virtual void PrepareParams(ParameterList& params) const = 0;
};
using AppInfoRef = std::shared_ptr<IGoogleAppInfo>;

// What every hit offers besides its own setters.
class IGoogleHit {
public:
    virtual ~IGoogleHit() = default;
    // The hit as a command; sends nothing.
    virtual CommandRef Send() = 0;
    // Ready once the hit's parameter list is complete (or the hit has given up): the dispatching
    // client records the time of the hit only then, so that the hit's "_ss" compares with the
    // previous hit's time.
    virtual std::shared_future<void> prepared() const = 0;
};

class IGoogleEvent : public IGoogleHit {
public:
    virtual QString Action() const = 0;
    virtual std::shared_ptr<IGoogleEvent> Action(const QString& Value) = 0;
    // The event's name=value lines, sent as "ep." + name.
    virtual QStringList EventParams() const = 0;
    virtual std::shared_ptr<IGoogleEvent> EventParams(const QStringList& Value) = 0;
    virtual std::shared_ptr<IGoogleEvent> EventParam(const QString& Name, const QString& Value) = 0;
};

class IGoogleException : public IGoogleHit {
public:
    virtual QString Description() const = 0;
    virtual std::shared_ptr<IGoogleException> Description(const QString& Value) = 0;
    virtual bool isFatal() const = 0;
    virtual std::shared_ptr<IGoogleException> isFatal(bool Value) = 0;
};

// A page view and a first visit carry the same fields.
class IGooglePageView : public IGoogleHit {
public:
    // Stored, not sent.
    virtual QString DocumentHostName() const = 0;
    virtual std::shared_ptr<IGooglePageView> DocumentHostName(const QString& Value) = 0;
    virtual QString Page() const = 0;
    virtual std::shared_ptr<IGooglePageView> Page(const QString& Value) = 0;
    virtual QString Title() const = 0;
    virtual std::shared_ptr<IGooglePageView> Title(const QString& Value) = 0;
};
using IGoogleFirstVisit = IGooglePageView;

class IGoogleScreenView : public IGoogleHit {
public:
    virtual QString ScreenName() const = 0;
    virtual std::shared_ptr<IGoogleScreenView> ScreenName(const QString& Value) = 0;
};

class IGoogleAnalyticsFactory {
public:
    virtual ~IGoogleAnalyticsFactory() = default;
    virtual AppInfoRef AppInfo() = 0;
    virtual std::shared_ptr<IGoogleScreenView> ScreeView(const GoogleAnalyticsRef& AParent) = 0;
    virtual std::shared_ptr<IGooglePageView> PageView(const GoogleAnalyticsRef& AParent) = 0;
    virtual std::shared_ptr<IGoogleFirstVisit> FirstVisit(const GoogleAnalyticsRef& AParent) = 0;
    virtual std::shared_ptr<IGoogleEvent> Event(const GoogleAnalyticsRef& AParent) = 0;
    virtual std::shared_ptr<IGoogleException> Exception(const GoogleAnalyticsRef& AParent) = 0;
};

// The client: one per process (TGoogleAnalytics::New).
class IGoogleAnalytics {
public:
    virtual ~IGoogleAnalytics() = default;

    virtual QString GooglePropertyID() const = 0;
    virtual GoogleAnalyticsRef GooglePropertyID(const QString& Value) = 0;
    virtual QString ClienteID() const = 0;
    virtual GoogleAnalyticsRef ClienteID(const QString& Value) = 0;
    virtual QString UserID() const = 0;
    virtual GoogleAnalyticsRef UserID(const QString& Value) = 0;
    virtual QString SystemPlatform() const = 0;
    virtual QString ScreenResolution() const = 0;
    virtual QString URL() const = 0;
    virtual GoogleAnalyticsRef URL(const QString& Value) = 0;
    virtual AppInfoRef AppInfo() const = 0;

    // Dispatching hits: each raises "Google Property ID "TID" não informado!" when the property id
    // is blank, and otherwise returns at once while the hit is sent on a thread of its own.
    virtual GoogleAnalyticsRef Event(const QString& AAction, const std::optional<QStringList>& AParams = {}) = 0;
    virtual GoogleAnalyticsRef Exception(const QString& ADescription, bool AIsFatal) = 0;
    virtual GoogleAnalyticsRef ScreenView(const QString& AScreenName) = 0;
    virtual GoogleAnalyticsRef PageView(const QString& APage, const QString& ATitle) = 0;
    virtual GoogleAnalyticsRef FirstVisit(const QString& APage, const QString& ATitle) = 0;
    virtual GoogleAnalyticsRef FormOpen(const QString& pFormName) = 0;
    virtual GoogleAnalyticsRef StartSession(const QString& APage, const QString& ATitle) = 0;
    virtual GoogleAnalyticsRef EndSession() = 0;

    // The parameters common to every hit; counts the hit.
    virtual void PrepareParams(ParameterList& params) = 0;
    // Sends one hit with its body lines ("name=value", sent as "ep." + name) when the machine is
    // online and the user is a real suite user; never fails.
    virtual void SendRequest(ParameterList& params, const QStringList* body) = 0;
};

} // namespace auditra
