#pragma once
// Where the program's message boxes go. The viewer installs a service that shows real boxes owned
// by the application window; command-line tools write to standard error; tests record them.
#include <QString>

namespace auditra {

enum class MessageIcon { None, Information, Warning, Error, Question };

struct Message {
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::None;
    bool operator==(const Message&) const = default;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual void show(const Message& message) = 0;

    // The service in force; standard error until the program installs another.
    static MessageService& instance();
    // Installs a service (not owned); nullptr restores the default.
    static void setInstance(MessageService* service);
};

// A message or error text on standard error as a command-line program writes it: one line for
// each of its lines (the suite separates them by carriage returns, CR LF or LF), blank lines
// left out, control characters made visible (see VisibleText.h).
void printToStandardError(const QString& text);

inline void showMessage(const QString& caption, const QString& text, MessageIcon icon)
{
    MessageService::instance().show({caption, text, icon});
}

} // namespace auditra
