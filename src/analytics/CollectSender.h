#pragma once
// Sends one hit: an HTTP/1.1 GET of the request's URL with its headers and no body, over a Qt
// Network socket (TLS for https) on the calling thread (a hit's own thread), which waits until the
// answer starts. The answer is not read; any failure (connection, certificate, time-out, status)
// is ignored. A request still under way when the program ends its hits (hitsMustStop) is dropped.
#include "analytics/CollectRequest.h"

namespace auditra {

void sendCollectRequest(const CollectRequest& request);

} // namespace auditra
