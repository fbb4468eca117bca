/*
 * Builds the hits on a common base. Each concrete hit is made by New through make_shared and
 * filled by setters that return the hit itself. Execute takes the client's common parameters, adds
 * the hit's own keys from addOwnKeys, and hands them with bodyLines' result to the client's
 * SendRequest. A promise, fulfilled once the list is complete or on any early exit, backs the
 * future that prepared() returns. The client is held weakly, so a hit never keeps it alive.
 */
#include "analytics/GAHits.h"

#include "analytics/ParameterList.h"

namespace auditra {

// The shared future is taken from the promise here, once, so prepared() can be handed out any
// number of times.
TGoogleHitBase::TGoogleHitBase(const GoogleAnalyticsRef& AParent)
    : FParent(AParent), m_prepared(m_ready.get_future().share())
{
}

CommandRef TGoogleHitBase::Execute()
{
    // Whatever happens below, the dispatching client must not wait for this hit any longer.
    struct ReadyAtLast {
        TGoogleHitBase& hit;
        // Runs on every way out of Execute, an early return or an exception included, so a waiting
        // client is never left blocked.
        ~ReadyAtLast() { hit.markPrepared(); }
    } readyAtLast{*this};

    const GoogleAnalyticsRef parent = FParent.lock();
    // With the client gone nothing is sent, but the guard still marks the hit prepared.
    if (!parent)
        return command();
    ParameterList params;
    parent->PrepareParams(params);
    addOwnKeys(params);
    const std::optional<QStringList> body = bodyLines(*parent);
    // Marked before sending, so the client's wait ends when the list is complete rather than after
    // the network exchange; the guard's later call does nothing.
    markPrepared();
    // The pointer refers to the local optional, which outlives the call; null means the hit has no
    // body.
    parent->SendRequest(params, body ? &*body : nullptr);
    return command();
}

std::optional<QStringList> TGoogleHitBase::bodyLines(IGoogleAnalytics&) const
{
    return std::nullopt;
}

void TGoogleHitBase::markPrepared()
{
    // Only the first call sets the value, since a promise may be fulfilled once and a second
    // set_value would throw.
    if (!m_marked.exchange(true))
        m_ready.set_value();
}

// --- event ---------------------------------------------------------------------------------------

std::shared_ptr<IGoogleEvent> TGoogleAnalyticsEvent::New(const GoogleAnalyticsRef& AParent)
{
    // Made through make_shared because self() relies on shared_from_this, which needs the hit to
    // be owned by a shared pointer.
    return std::make_shared<TGoogleAnalyticsEvent>(AParent);
}

std::shared_ptr<IGoogleEvent> TGoogleAnalyticsEvent::self()
{
    return std::static_pointer_cast<TGoogleAnalyticsEvent>(shared_from_this());
}

std::shared_ptr<IGoogleEvent> TGoogleAnalyticsEvent::Action(const QString& Value)
{
    FAction = Value;
    return self();
}

std::shared_ptr<IGoogleEvent> TGoogleAnalyticsEvent::EventParams(const QStringList& Value)
{
    FParams = Value;
    return self();
}

std::shared_ptr<IGoogleEvent> TGoogleAnalyticsEvent::EventParam(const QString& Name, const QString& Value)
{
    // Neither part is escaped, and a repeated name adds a second line.
    FParams.append(Name + u'=' + Value);
    return self();
}

void TGoogleAnalyticsEvent::addOwnKeys(ParameterList& params) const
{
    params.set(QStringLiteral("en"), FAction);
}

std::optional<QStringList> TGoogleAnalyticsEvent::bodyLines(IGoogleAnalytics&) const
{
    // An event always has a body, possibly an empty list, unlike the nullopt of the base.
    return FParams;
}

// --- exception -----------------------------------------------------------------------------------

std::shared_ptr<IGoogleException> TGoogleAnalyticsException::New(const GoogleAnalyticsRef& AParent)
{
    return std::make_shared<TGoogleAnalyticsException>(AParent);
}

std::shared_ptr<IGoogleException> TGoogleAnalyticsException::self()
{
    return std::static_pointer_cast<TGoogleAnalyticsException>(shared_from_this());
}

std::shared_ptr<IGoogleException> TGoogleAnalyticsException::Description(const QString& Value)
{
    FDescription = Value;
    return self();
}

std::shared_ptr<IGoogleException> TGoogleAnalyticsException::isFatal(bool Value)
{
    FisFatal = Value;
    return self();
}

void TGoogleAnalyticsException::addOwnKeys(ParameterList& params) const
{
    params.set(QStringLiteral("en"), QStringLiteral("error"));
}

std::optional<QStringList> TGoogleAnalyticsException::bodyLines(IGoogleAnalytics&) const
{
    // A true Boolean written as a number is -1 on the suite's platform.
    return QStringList{QStringLiteral("description=") + FDescription,
                       FisFatal ? QStringLiteral("fatal=-1") : QStringLiteral("fatal=0")};
}

// --- page view and first visit -------------------------------------------------------------------

TGoogleAnalyticsPageView::TGoogleAnalyticsPageView(const GoogleAnalyticsRef& AParent, QString eventName)
    : TGoogleHitBase(AParent), m_eventName(std::move(eventName))
{
}

std::shared_ptr<IGooglePageView> TGoogleAnalyticsPageView::New(const GoogleAnalyticsRef& AParent)
{
    return std::make_shared<TGoogleAnalyticsPageView>(AParent);
}

std::shared_ptr<IGoogleFirstVisit> TGoogleAnalyticsFirstVisit::New(const GoogleAnalyticsRef& AParent)
{
    return std::make_shared<TGoogleAnalyticsPageView>(AParent, QStringLiteral("first_visit"));
}

std::shared_ptr<IGooglePageView> TGoogleAnalyticsPageView::self()
{
    return std::static_pointer_cast<TGoogleAnalyticsPageView>(shared_from_this());
}

std::shared_ptr<IGooglePageView> TGoogleAnalyticsPageView::DocumentHostName(const QString& Value)
{
    FHostName = Value;
    return self();
}

std::shared_ptr<IGooglePageView> TGoogleAnalyticsPageView::Page(const QString& Value)
{
    FPage = Value;
    return self();
}

std::shared_ptr<IGooglePageView> TGoogleAnalyticsPageView::Title(const QString& Value)
{
    FTitle = Value;
    return self();
}

void TGoogleAnalyticsPageView::addOwnKeys(ParameterList& params) const
{
    params.set(QStringLiteral("en"), m_eventName);
    params.set(QStringLiteral("dl"), FPage);
    params.set(QStringLiteral("dt"), FTitle);
}

// --- screen view ---------------------------------------------------------------------------------

std::shared_ptr<IGoogleScreenView> TGoogleAnalyticsScreenView::New(const GoogleAnalyticsRef& AParent)
{
    return std::make_shared<TGoogleAnalyticsScreenView>(AParent);
}

std::shared_ptr<IGoogleScreenView> TGoogleAnalyticsScreenView::self()
{
    return std::static_pointer_cast<TGoogleAnalyticsScreenView>(shared_from_this());
}

std::shared_ptr<IGoogleScreenView> TGoogleAnalyticsScreenView::ScreenName(const QString& Value)
{
    FScreenName = Value;
    return self();
}

void TGoogleAnalyticsScreenView::addOwnKeys(ParameterList& params) const
{
    params.set(QStringLiteral("en"), QStringLiteral("screen_view"));
}

std::optional<QStringList> TGoogleAnalyticsScreenView::bodyLines(IGoogleAnalytics& parent) const
{
    // The application name is read from the client's app info when the hit runs, not when it is
    // made.
    return QStringList{QStringLiteral("app_name=") + parent.AppInfo()->AppName(),
                       QStringLiteral("screen_name=") + FScreenName};
}

} // namespace auditra
