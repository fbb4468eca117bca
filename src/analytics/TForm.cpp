/*
 * Hooks the suite's show handling. event() lets QWidget process the event first and then runs
 * DoShow. DoShow sends a page view when statistics are on and the class is not excluded, then uses
 * the two component helpers to apply the length rule.
 */
#include "analytics/TForm.h"

#include "analytics/AnalyticsSettings.h"
#include "analytics/FormShowRules.h"
#include "analytics/ObterAnalytics.h"
#include "config/DeploySettings.h"

#include <QEvent>
#include <QMetaProperty>

namespace auditra {

TForm::TForm(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

bool TForm::event(QEvent* event)
{
    // The base handling runs first, so the window's own showEvent has finished before anything is
    // reported.
    const bool handled = QWidget::event(event);
    // A window brought back from the task bar gets a spontaneous show; only the program's own
    // shows count, as on the suite's platform.
    if (event->type() == QEvent::Show && !event->spontaneous())
        DoShow();
    return handled;
}

void TForm::DoShow()
{
    const DeploySettings settings = DeploySettings::instance();
    if (analyticsEnabled(settings)) {
        const QString className = windowClassName(metaObject()->className());
        // The class name serves as both the page and the title of the view.
        if (sendsPageView(className, windowsWithoutPageView(settings.otherModuleWindows())))
            ObterAnalytics()->PageView(className, className);
    }
    SetComponentProperty(FindFirstComponent(lengthRuleEditNames()), QString::fromLatin1(kLengthRuleProperty),
                         kLengthRuleValue);
}

QObject* TForm::FindFirstComponent(const QStringList& names) const
{
    const QList<QObject*> owned = findChildren<QObject*>();
    // Names are the outer loop, so an earlier name wins even when a later name's object comes
    // first among the children.
    for (const QString& name : names) {
        for (QObject* component : owned) {
            if (component->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return component;
        }
    }
    return nullptr;
}

void TForm::SetComponentProperty(QObject* component, const QString& propertyName, const QVariant& value)
{
    if (!component)
        return;
    const QMetaObject* meta = component->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (QString::fromLatin1(property.name()).compare(propertyName, Qt::CaseInsensitive) == 0) {
            // The first property whose name matches ends the search, whether or not it could be
            // written.
            if (property.isWritable())
                property.write(component, value);
            return;
        }
    }
}

} // namespace auditra
