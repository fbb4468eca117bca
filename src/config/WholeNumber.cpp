/*
 * Converts decimal text to int, raising EConvertError that quotes the text when toInt rejects it.
 */
#include "config/WholeNumber.h"

#include "core/Exceptions.h"

namespace auditra {

int toWholeNumber(const QString& text)
{
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    if (!ok)
        throw EConvertError(u'\'' + text + QStringLiteral("' is not a valid integer value"));
    return number;
}

} // namespace auditra
