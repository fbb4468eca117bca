// Where messages go: the program's service, or the one a thread diverted its own messages to.
#include "core/MessageService.h"
#include "support/RecordingMessageService.h"

#include <QTest>

#include <thread>

using namespace auditra;

class TestMessageService : public QObject {
    Q_OBJECT
private slots:
    // A worker holds what it has to say; the other threads' messages still reach the program's
    // service, and the worker's own go there again once its diversion ends.
    void aThreadDivertsOnlyItsOwnMessages()
    {
        RecordingMessageService program;
        HeldMessages held;
        std::thread worker([&held] {
            MessageService::divertThisThread(&held);
            showMessage("Atenção", "retida", MessageIcon::Error);
            MessageService::divertThisThread(nullptr);
            showMessage("Atenção", "depois", MessageIcon::Information);
        });
        worker.join();
        showMessage("Atenção", "principal", MessageIcon::Warning);
        QCOMPARE(held.messages, QList<Message>({{"Atenção", "retida", MessageIcon::Error}}));
        QCOMPARE(program.messages,
                 QList<Message>({{"Atenção", "depois", MessageIcon::Information},
                                 {"Atenção", "principal", MessageIcon::Warning}}));
    }
};

QTEST_GUILESS_MAIN(TestMessageService)
#include "tst_message_service.moc"
