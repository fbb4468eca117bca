#pragma once
// Runs a list of commands, each on a background thread of its own (see HitThreads.h).
#include "analytics/GAInterfaces.h"

#include <QList>

namespace auditra {

class TGoogleAnalyticsInvoker : public IInvoker, public std::enable_shared_from_this<TGoogleAnalyticsInvoker> {
public:
    static std::shared_ptr<IInvoker> New();

    std::shared_ptr<IInvoker> Add(CommandRef Value) override;
    std::shared_ptr<IInvoker> Execute() override;

private:
    QList<CommandRef> FList;
};

} // namespace auditra
