#include "errors/SystemConnection.h"

#include <QStringList>

#include <utility>

namespace auditra {
namespace {

std::function<fb::Connection*()>& provider()
{
    static std::function<fb::Connection*()> instance;
    return instance;
}

} // namespace

void setSystemConnectionProvider(std::function<fb::Connection*()> newProvider)
{
    provider() = std::move(newProvider);
}

fb::Connection* systemConnection()
{
    return provider() ? provider()() : nullptr;
}

QString maskedParameterList(const fb::ConnectionParams& params)
{
    const QString hidden = QStringLiteral("***********");
    return QStringList{
        QStringLiteral("database=") + params.database, QStringLiteral("user=") + hidden,
        QStringLiteral("password=") + hidden,          QStringLiteral("role=") + params.role,
        QStringLiteral("charset=") + params.charset,   QStringLiteral("dialect=") + QString::number(params.dialect),
    }
        .join(u'\r');
}

} // namespace auditra
