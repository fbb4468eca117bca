#include "errors/AuditraApplication.h"

#include "errors/AppException.h"

namespace auditra {

bool AuditraApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportException(std::current_exception());
        return true; // handled: nothing else acts on an event whose handler failed
    }
}

} // namespace auditra
