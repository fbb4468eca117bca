#pragma once
// The deployment settings of the usage statistics: the analytics property id
// (analytics_property_id) and the collection endpoint (analytics_endpoint). An empty property id
// turns the statistics off. Neither value is ever shown or logged.
#include "core/Exceptions.h"

#include <QString>

namespace auditra {

class DeploySettings;

// A deployment whose analytics settings the program refuses to start with.
class EAnalyticsSettings : public Exception {
public:
    using Exception::Exception;
};

// True when the deployment names an analytics property.
bool analyticsEnabled(const DeploySettings& settings);

// Raises EAnalyticsSettings unless endpoint is an https:// URL with a host and without user,
// query or fragment; plain http:// is accepted only for a loopback address (a collector on this
// machine, as the tests run). The message names the setting, never its value.
void checkAnalyticsEndpoint(const QString& endpoint);

// checkAnalyticsEndpoint when the statistics are on; nothing when they are off.
void checkAnalyticsSettings(const DeploySettings& settings);

// True when the endpoint's host is a loopback address.
bool isLoopbackEndpoint(const QString& endpoint);

} // namespace auditra
