// MostraMensagem's choice between the standard box and the HTML dialog, and the HTML dialog as
// built: caption, size, strips, button and page.
#include "errors/MostraMensagem.h"
#include "errors/TVEXOMsgDlgHTMLUtil.h"
#include "support/RecordingMessageService.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using namespace auditra;

// Exercises MostraMensagem's routing and the HTML dialog as built. Each path has its own recorder
// that captures what would have been shown: RecordingMessageService for the standard box and
// RecordingHtmlMessageDialogs for the HTML dialog, which is registered only while the object
// lives, so each test builds the recorders before the call it checks. The dialog tests then find
// widgets by object name (iconStrip, icon, buttonStrip, page) and compare their geometry with the
// sizes that follow from the line estimate. The last test runs the modal Show and closes it with a
// queued click.
Q_DECLARE_METATYPE(MsgDlgButtons)
Q_DECLARE_METATYPE(MsgDlgType)

namespace {

// Keeps the HTML messages instead of showing them; installs itself while it lives.
class RecordingHtmlMessageDialogs : public HtmlMessageDialogs {
public:
    struct Shown {
        QString body;
        MsgDlgType type;
        bool operator==(const Shown&) const = default;
    };
    // Registration is tied to the object's lifetime: the constructor makes this object the
    // instance HTML messages go to and the destructor clears it; copying is deleted so that no
    // second object can clear the registration early.
    RecordingHtmlMessageDialogs() { setInstance(this); }
    ~RecordingHtmlMessageDialogs() override { setInstance(nullptr); }
    RecordingHtmlMessageDialogs(const RecordingHtmlMessageDialogs&) = delete;
    RecordingHtmlMessageDialogs& operator=(const RecordingHtmlMessageDialogs&) = delete;
    // Stores the body and type in call order instead of opening a window, so a test can compare
    // the whole list at once.
    void show(const QString& body, MsgDlgType type) override { messages.append({body, type}); }
    QList<Shown> messages;
};

} // namespace

class TestMessageDialogs : public QObject {
    Q_OBJECT
private slots:
    void chooserSendsEachMessageToOneDialog_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<MsgDlgType>("type");
        QTest::addColumn<MsgDlgButtons>("buttons");
        QTest::addColumn<bool>("html");
        const MsgDlgButtons ok(MsgDlgButton::OK);
        QTest::newRow("export confirmation")
            << "Salvo em:\r\r/opt/vexo/Log.xml" << MsgDlgType::Information << ok << false;
        QTest::newRow("a < b") << "a < b" << MsgDlgType::Warning << ok << false;
        QTest::newRow("mark-up, OK and Cancel")
            << "<p>x</p>" << MsgDlgType::Error << (MsgDlgButton::OK | MsgDlgButton::Cancel) << false;
        QTest::newRow("mark-up, OK") << "<p>x</p>" << MsgDlgType::Error << ok << true;
        QTest::newRow("custom mark-up") << "a<br/>b" << MsgDlgType::Custom << ok << true;
    }
    void chooserSendsEachMessageToOneDialog()
    {
        QFETCH(QString, text);
        QFETCH(MsgDlgType, type);
        QFETCH(MsgDlgButtons, buttons);
        QFETCH(bool, html);
        RecordingMessageService boxes;
        RecordingHtmlMessageDialogs pages;
        // Both recorders are live during the call, so the test proves the message reached exactly
        // one of them.
        MostraMensagem(text, type, buttons);
        if (html) {
            QCOMPARE(pages.messages, (QList<RecordingHtmlMessageDialogs::Shown>{{text, type}}));
            QVERIFY(boxes.messages.isEmpty());
        } else {
            // A standard box carries the type's caption word and icon along with the unchanged
            // text.
            QCOMPARE(boxes.messages, (QList<Message>{{msgDlgTypeWord(type), text, msgDlgIcon(type)}}));
            QVERIFY(pages.messages.isEmpty());
        }
    }

    void dialogFollowsTheLineEstimate()
    {
        // The body weighs 2 + 2 + 3 = 7 lines, which by the size rules gives 570 by 225.
        const auto dialog = TVEXOMsgDlgHTMLUtil::createDialog("<p>Olá</p><p>Nada a fazer.</p><h2>Fim</h2>",
                                                              MsgDlgType::Information);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QCOMPARE(dialog->windowTitle(), QString("Informação"));
        QCOMPARE(dialog->size(), QSize(570, 225));

        // The icon strip spans the full height on the left, 50 pixels wide on white, with the icon
        // at its top and centred across its width.
        const auto* strip = dialog->findChild<QWidget*>("iconStrip");
        QCOMPARE(strip->geometry(), QRect(0, 0, 50, 225));
        QCOMPARE(strip->palette().color(QPalette::Window), QColor(Qt::white));
        const auto* icon = strip->findChild<QLabel*>("icon");
        QVERIFY(!icon->pixmap().isNull());
        QCOMPARE(icon->y(), 0);
        QCOMPARE(icon->x(), (50 - icon->width()) / 2);

        const auto* buttons = dialog->findChild<QWidget*>("buttonStrip");
        // The button strip takes the bottom 40 pixels to the right of the icon strip: y = 225 - 40
        // = 185 and width 570 - 50 = 520, with the OK button centred in it.
        QCOMPARE(buttons->geometry(), QRect(50, 185, 520, 40));
        const auto* ok = buttons->findChild<QPushButton*>();
        QCOMPARE(ok->text(), QString("&OK"));
        QCOMPARE(ok->x(), (520 - ok->width()) / 2);
        QCOMPARE(ok->y(), (40 - ok->height()) / 2);

        const auto* page = dialog->findChild<QTextBrowser*>("page");
        // The page fills the remaining 520 by 185, and its plain text keeps one line per block.
        QCOMPARE(page->geometry(), QRect(50, 0, 520, 185));
        QCOMPARE(page->toPlainText().trimmed(), QString("Olá\nNada a fazer.\nFim"));
    }

    void customMessageHasNoIcon()
    {
        const auto dialog = TVEXOMsgDlgHTMLUtil::createDialog("a<br/>b", MsgDlgType::Custom);
        QCOMPARE(dialog->windowTitle(), QString("Mensagem"));
        // A Custom message still has the icon label, only without a pixmap; 'a<br/>b' stays under
        // 4 lines, so the smallest size applies.
        QVERIFY(dialog->findChild<QLabel*>("icon")->pixmap().isNull());
        QCOMPARE(dialog->size(), QSize(470, 150));
    }

    void tallPageTakesTheWorkArea()
    {
        // Forty paragraphs weigh 80 lines; the check below confirms that 25 · 80 + 50 plus the
        // frame overflows this screen's work area, so the dialog takes the overflow width and the
        // work area's height less 50 and the frame.
        const auto dialog = TVEXOMsgDlgHTMLUtil::createDialog(QString("<p>linha</p>").repeated(40),
                                                              MsgDlgType::Warning);
        const int workArea = dialog->screen()->availableGeometry().height();
        // The title-bar height serves as the frame that the size rule takes away from the work
        // area.
        const int frame = dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog.get());
        QVERIFY(25 * 80 + 50 + frame > workArea - 50);
        QCOMPARE(dialog->size(), QSize(900, workArea - 50 - frame));
    }

    void showReturnsZeroOnceClosedWithOk()
    {
        // Show blocks this thread, so the zero-delay timer fires only inside Show's modal loop;
        // the callback then clicks the dialog's first push button.
        QTimer::singleShot(0, this, [] {
            auto* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        });
        // Closing with OK makes Show return 0 and leaves no modal widget behind.
        QCOMPARE(TVEXOMsgDlgHTMLUtil::Show("<b>x</b>", MsgDlgType::Error), 0);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestMessageDialogs)
#include "tst_message_dialogs.moc"
