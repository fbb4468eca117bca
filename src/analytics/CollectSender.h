#pragma once
// Sends one hit: an HTTP GET of the request's URL with its headers and no body, made with Qt
// Network on the calling thread (a hit's own thread), which waits until the request has ended. The
// answer is not read; any failure (connection, time-out, status) is ignored. A request still
// under way when the program ends its hits (hitsMustStop) is abandoned.
#include "analytics/CollectRequest.h"

namespace auditra {

void sendCollectRequest(const CollectRequest& request);

} // namespace auditra
