#pragma once
// Where the program's message boxes go. The viewer installs a service that shows real boxes owned
// by the application window; command-line tools write to standard error; tests record them.
#include <QList>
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

    // The service in force for the calling thread: the one it diverted its messages to, else the
    // program's, standard error until the program installs another.
    static MessageService& instance();
    // Installs a service (not owned); nullptr restores the default.
    static void setInstance(MessageService* service);
    // Sends the calling thread's messages to service (not owned) instead, until called again with
    // nullptr: a worker holds what it has to say for the thread that shows windows.
    static void divertThisThread(MessageService* service);
};

// Keeps the messages given to it, in order, for someone to show later.
class HeldMessages : public MessageService {
public:
    void show(const Message& message) override { messages.append(message); }
    QList<Message> messages;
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
