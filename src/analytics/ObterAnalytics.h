#pragma once
// The process's analytics client as the program's windows reach it: made on first use with the
// deployment's property id, and kept up to date with the application's name and version and the
// logged-in user at every call. The program releases it when it ends.
#include "analytics/GAInterfaces.h"
#include "platform/FileVersion.h"

#include <QString>

#include <optional>

namespace auditra {

// The name the statistics know this program by.
inline constexpr const char16_t* kAnalyticsAppName = u"AuditraDB";

// The client (made by TGoogleAnalytics::New with the deployment's analytics_property_id and an
// empty user); its application is kAnalyticsAppName at VersaoArquivo(""), its user id the
// viewer's UsuarioLogin (empty when setting it fails).
GoogleAnalyticsRef ObterAnalytics();

// Clears the process's reference, which releases the client, and ends its hits: those under way
// get up to TGoogleAnalytics::kFinishWait (500 ms) to finish and are then stopped, whoever still
// holds the client, so that none is left running when the program ends. On the user-interface
// thread, when the program ends.
void releaseAnalytics();

// The running program's file version, "8.50.29.27"; with a prefix that is not blank,
// "prefix (8.50.29.27)". A file without a version gives 0.0.0.0.
QString VersaoArquivo(const QString& prefix);
QString versaoArquivoText(const std::optional<FileVersion>& version, const QString& prefix);

} // namespace auditra
