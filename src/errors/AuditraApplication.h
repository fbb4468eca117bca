#pragma once
// The viewer's application object: every exception thrown out of an event handler, a slot or a
// timer reaches the application's exception handler instead of ending the program.
#include <QApplication>

namespace auditra {

class AuditraApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace auditra
