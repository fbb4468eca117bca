/*
 * Declares the concrete analytics factory: New hands it out as the IGoogleAnalyticsFactory
 * interface, AppInfo supplies the application info, and each remaining method builds one kind of
 * hit for the analytics client given as AParent.
 */
#pragma once
// Makes the application info and the hits; holds no state.
#include "analytics/GAInterfaces.h"

namespace auditra {

class TGoogleAnalyticsFactory : public IGoogleAnalyticsFactory {
public:
    static std::shared_ptr<IGoogleAnalyticsFactory> New();

    AppInfoRef AppInfo() override;
    std::shared_ptr<IGoogleScreenView> ScreeView(const GoogleAnalyticsRef& AParent) override;
    std::shared_ptr<IGooglePageView> PageView(const GoogleAnalyticsRef& AParent) override;
    std::shared_ptr<IGoogleFirstVisit> FirstVisit(const GoogleAnalyticsRef& AParent) override;
    std::shared_ptr<IGoogleEvent> Event(const GoogleAnalyticsRef& AParent) override;
    std::shared_ptr<IGoogleException> Exception(const GoogleAnalyticsRef& AParent) override;
};

} // namespace auditra
