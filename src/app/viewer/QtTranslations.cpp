#include "app/viewer/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace auditra {

bool installQtTranslations(QCoreApplication& application)
{
    auto* translator = new QTranslator(&application);
    // qtbase holds the widgets' and dialogs' texts; the print support's are in it as well.
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace auditra
