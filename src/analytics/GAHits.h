#pragma once
// The five kinds of analytics hit. A hit is made for one client (its parent, which it does not
// keep alive), filled through chained setters, turned into a command by Send and run by an
// invoker on a thread of its own: it asks the client for the common parameters, adds its own keys
// and lets the client send it. A hit whose client is gone when it runs sends nothing.
#include "analytics/GAInterfaces.h"

#include <atomic>

namespace auditra {

// What the hits share: the parent, the command and the readiness of the parameter list.
class TGoogleHitBase : public ICommand, public std::enable_shared_from_this<TGoogleHitBase> {
public:
    explicit TGoogleHitBase(const GoogleAnalyticsRef& AParent);

    CommandRef Execute() override;

protected:
    CommandRef command() { return shared_from_this(); }
    std::shared_future<void> readiness() const { return m_prepared; }
    // The hit's own keys, in order, after the client's common ones.
    virtual void addOwnKeys(ParameterList& params) const = 0;
    // The body lines ("name=value"), sent as "ep." + name; nothing for hits without a body.
    virtual std::optional<QStringList> bodyLines(IGoogleAnalytics& parent) const;

    std::weak_ptr<IGoogleAnalytics> FParent;

private:
    void markPrepared();

    std::promise<void> m_ready;
    std::shared_future<void> m_prepared;
    std::atomic<bool> m_marked{false};
};

class TGoogleAnalyticsEvent : public TGoogleHitBase, public IGoogleEvent {
public:
    using TGoogleHitBase::TGoogleHitBase;
    static std::shared_ptr<IGoogleEvent> New(const GoogleAnalyticsRef& AParent);

    QString Action() const override { return FAction; }
    std::shared_ptr<IGoogleEvent> Action(const QString& Value) override;
    QStringList EventParams() const override { return FParams; }
    std::shared_ptr<IGoogleEvent> EventParams(const QStringList& Value) override;
    std::shared_ptr<IGoogleEvent> EventParam(const QString& Name, const QString& Value) override;
    CommandRef Send() override { return command(); }
    std::shared_future<void> prepared() const override { return readiness(); }

protected:
    void addOwnKeys(ParameterList& params) const override;
    std::optional<QStringList> bodyLines(IGoogleAnalytics& parent) const override;

private:
    std::shared_ptr<IGoogleEvent> self();

    QString FAction;
    QStringList FParams;
};

class TGoogleAnalyticsException : public TGoogleHitBase, public IGoogleException {
public:
    using TGoogleHitBase::TGoogleHitBase;
    static std::shared_ptr<IGoogleException> New(const GoogleAnalyticsRef& AParent);

    QString Description() const override { return FDescription; }
    std::shared_ptr<IGoogleException> Description(const QString& Value) override;
    bool isFatal() const override { return FisFatal; }
    std::shared_ptr<IGoogleException> isFatal(bool Value) override;
    CommandRef Send() override { return command(); }
    std::shared_future<void> prepared() const override { return readiness(); }

protected:
    void addOwnKeys(ParameterList& params) const override;
    std::optional<QStringList> bodyLines(IGoogleAnalytics& parent) const override;

private:
    std::shared_ptr<IGoogleException> self();

    QString FDescription;
    bool FisFatal = false;
};

// A page view ("page_view") or, made by TGoogleAnalyticsFirstVisit, a first visit ("first_visit").
class TGoogleAnalyticsPageView : public TGoogleHitBase, public IGooglePageView {
public:
    TGoogleAnalyticsPageView(const GoogleAnalyticsRef& AParent, QString eventName = QStringLiteral("page_view"));
    static std::shared_ptr<IGooglePageView> New(const GoogleAnalyticsRef& AParent);

    QString DocumentHostName() const override { return FHostName; }
    std::shared_ptr<IGooglePageView> DocumentHostName(const QString& Value) override;
    QString Page() const override { return FPage; }
    std::shared_ptr<IGooglePageView> Page(const QString& Value) override;
    QString Title() const override { return FTitle; }
    std::shared_ptr<IGooglePageView> Title(const QString& Value) override;
    CommandRef Send() override { return command(); }
    std::shared_future<void> prepared() const override { return readiness(); }

protected:
    void addOwnKeys(ParameterList& params) const override;

private:
    std::shared_ptr<IGooglePageView> self();

    QString m_eventName;
    QString FHostName;
    QString FPage;
    QString FTitle;
};

class TGoogleAnalyticsFirstVisit {
public:
    static std::shared_ptr<IGoogleFirstVisit> New(const GoogleAnalyticsRef& AParent);
};

class TGoogleAnalyticsScreenView : public TGoogleHitBase, public IGoogleScreenView {
public:
    using TGoogleHitBase::TGoogleHitBase;
    static std::shared_ptr<IGoogleScreenView> New(const GoogleAnalyticsRef& AParent);

    QString ScreenName() const override { return FScreenName; }
    std::shared_ptr<IGoogleScreenView> ScreenName(const QString& Value) override;
    CommandRef Send() override { return command(); }
    std::shared_future<void> prepared() const override { return readiness(); }

protected:
    void addOwnKeys(ParameterList& params) const override;
    std::optional<QStringList> bodyLines(IGoogleAnalytics& parent) const override;

private:
    std::shared_ptr<IGoogleScreenView> self();

    QString FScreenName;
};

} // namespace auditra
