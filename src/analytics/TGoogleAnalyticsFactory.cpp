/*
 * Maps the factory interface to the concrete analytics classes. Each call makes a new object, and
 * the hit makers bind the given client as the hit's parent. New makes a fresh factory each time,
 * so factories hold no state.
 */
#include "analytics/TGoogleAnalyticsFactory.h"

#include "analytics/GAHits.h"
#include "analytics/TGoogleAppInfo.h"

namespace auditra {

std::shared_ptr<IGoogleAnalyticsFactory> TGoogleAnalyticsFactory::New()
{
    return std::make_shared<TGoogleAnalyticsFactory>();
}

AppInfoRef TGoogleAnalyticsFactory::AppInfo()
{
    // Builds a new app description on every call; the client keeps the one its constructor asked
    // for.
    return TGoogleAppInfo::New();
}

std::shared_ptr<IGoogleScreenView> TGoogleAnalyticsFactory::ScreeView(const GoogleAnalyticsRef& AParent)
{
    return TGoogleAnalyticsScreenView::New(AParent);
}

std::shared_ptr<IGooglePageView> TGoogleAnalyticsFactory::PageView(const GoogleAnalyticsRef& AParent)
{
    return TGoogleAnalyticsPageView::New(AParent);
}

std::shared_ptr<IGoogleFirstVisit> TGoogleAnalyticsFactory::FirstVisit(const GoogleAnalyticsRef& AParent)
{
    return TGoogleAnalyticsFirstVisit::New(AParent);
}

std::shared_ptr<IGoogleEvent> TGoogleAnalyticsFactory::Event(const GoogleAnalyticsRef& AParent)
{
    return TGoogleAnalyticsEvent::New(AParent);
}

std::shared_ptr<IGoogleException> TGoogleAnalyticsFactory::Exception(const GoogleAnalyticsRef& AParent)
{
    return TGoogleAnalyticsException::New(AParent);
}

} // namespace auditra
