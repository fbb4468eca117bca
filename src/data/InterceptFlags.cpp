/*
 * Keeps the flags in one function-local optional. The first interceptFlags call fills it from the
 * command line unless fixInterceptFlags has set it first. Every later call returns that stored
 * value.
 */
#include "data/InterceptFlags.h"

#include <QCoreApplication>

#include <optional>

namespace auditra {
namespace {

std::optional<InterceptFlags>& fixed()
{
    static std::optional<InterceptFlags> flags;
    return flags;
}

} // namespace

InterceptFlags interceptFlagsFrom(const QStringList& arguments)
{
    InterceptFlags flags;
    // Argument 1 is not looked at: "prog x design ignorapk" sets both flags.
    flags.DesignMode = arguments.size() > 2 && arguments[2] == QLatin1String("design");
    flags.IgnoraPK = arguments.size() > 3 && arguments[3] == QLatin1String("ignorapk");
    return flags;
}

const InterceptFlags& interceptFlags()
{
    if (!fixed())
        fixed() = interceptFlagsFrom(QCoreApplication::arguments());
    return *fixed();
}

void fixInterceptFlags(const InterceptFlags& flags)
{
    fixed() = flags;
}

bool keyColumnsRelaxed()
{
    const InterceptFlags& flags = interceptFlags();
    // Only DesignMode without IgnoraPK gives false; every other combination relaxes.
    return !(flags.DesignMode && !flags.IgnoraPK);
}

bool isKeyOrEntityColumn(const QString& name)
{
    const QString upper = name.toUpper();
    return upper.startsWith(QLatin1String("PK_")) || upper == QLatin1String("DB");
}

} // namespace auditra
