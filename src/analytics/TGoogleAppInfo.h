#pragma once
// The application's name and version as the analytics hits report them ("an"), shared by the
// client and its hits; read and written under the analytics lock.
#include "analytics/GAInterfaces.h"

namespace auditra {

class TGoogleAppInfo : public IGoogleAppInfo, public std::enable_shared_from_this<TGoogleAppInfo> {
public:
    static AppInfoRef New();

    QString AppName() const override;
    AppInfoRef AppName(const QString& Value) override;
    QString AppVersion() const override;
    AppInfoRef AppVersion(const QString& Value) override;
    // "an" = name + " " + version.
    void PrepareParams(ParameterList& params) const override;

private:
    QString FAppName;
    QString FAppVersion;
};

} // namespace auditra
