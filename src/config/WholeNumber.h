#pragma once
#include <QString>

namespace auditra {

// The whole number a text holds; raises EConvertError, with the platform's wording, otherwise.
int toWholeNumber(const QString& text);

} // namespace auditra
