#include "analytics/TGoogleAnalyticsInvoker.h"

#include "analytics/HitThreads.h"

namespace auditra {

std::shared_ptr<IInvoker> TGoogleAnalyticsInvoker::New()
{
    return std::make_shared<TGoogleAnalyticsInvoker>();
}

std::shared_ptr<IInvoker> TGoogleAnalyticsInvoker::Add(CommandRef Value)
{
    FList.append(std::move(Value));
    return shared_from_this();
}

std::shared_ptr<IInvoker> TGoogleAnalyticsInvoker::Execute()
{
    for (const CommandRef& command : FList) {
        // The thread holds the command until it has run; then both go.
        startHitThread([command] { command->Execute(); });
    }
    return shared_from_this();
}

} // namespace auditra
