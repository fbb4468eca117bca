#pragma once
// The advice for data-access errors (our Firebird layer's and any other): the first rule whose test
// matches the message decides.
#include "errors/ErrorAdvice.h"

namespace auditra {

// error.kind is DataAccessLayer or DataAccess.
ErrorAdvice dataAccessAdvice(const CaughtError& error);

} // namespace auditra
