#pragma once
// The translation of an exception that no code caught into the Portuguese advice the user sees.
// Pure: it shows nothing and touches no connection; the application's handler does both.
#include "errors/ErrorAdvice.h"

#include <exception>

namespace auditra {

// The kind, message and status codes of a caught exception. Exceptions that are not
// std::exception count as Other with an empty message.
CaughtError classifyException(const std::exception_ptr& error);

ErrorAdvice translateError(const CaughtError& error, const TranslationContext& context);

} // namespace auditra
