#pragma once
// The suite's base window: a window of this class reports itself to the usage statistics each
// time it is shown, with no code of its own. After the platform's show handling (which runs the
// window's own showEvent, for the main window the start-up sequence) a window whose class is not
// on the exclusion list sends a page view named after its class; then, for every window, the
// first of the suite's vinculation-code edits found gets a maximum length of 4.
//
// With the deployment's analytics_property_id empty the statistics are off: nothing is sent and
// no client is made. An error of the dispatch reaches the caller of the show (the application's
// handler) and the length rule is skipped for that show.
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace auditra {

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // The first object owned by the window (at any depth) whose name equals one of names, the
    // names tried in order and compared without regard to case; nullptr when none.
    QObject* FindFirstComponent(const QStringList& names) const;
    // Sets the named property (compared without regard to case) when component is present and
    // has it writable; does nothing otherwise.
    static void SetComponentProperty(QObject* component, const QString& propertyName, const QVariant& value);

protected:
    bool event(QEvent* event) override;
    // The hook proper, run after each show the program makes (not the window system's restores).
    virtual void DoShow();
};

} // namespace auditra
