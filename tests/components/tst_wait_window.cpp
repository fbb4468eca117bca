// The wait window as the search uses it.
#include "components/ColorNumber.h"
#include "components/EvGauge.h"
#include "components/FrameAnimator.h"
#include "components/FrmAguarde.h"
#include "support/CaseCheck.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace auditra;

// Each slot builds its own TFrmAguarde, so no window, timer or input-blocking state carries over
// from one test to the next.
class TestWaitWindow : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void gaugeIsAnEmptyStrip();
    void showsCentredOnTopAndAnimates();
    void goesAwayWithItsOwner();
    void blocksInputButToTheAllowedControl();
};

// Fixes the geometry and styling the window has right after construction. The image is larger than
// the window and sits at a negative offset, so it spills past every edge: from x -9 a width of 239
// reaches x 230, beyond the window's 223.
void TestWaitWindow::layout()
{
    TFrmAguarde wait;
    QCOMPARE(wait.size(), QSize(223, 56));
    QCOMPARE(wait.windowTitle(), QStringLiteral("Aguarde..."));
    // Opacity is compared as a fraction of a 0–255 scale: 220/255 is about 0.863, with 0.01 of
    // tolerance for floating-point rounding.
    QVERIFY(qAbs(wait.windowOpacity() - 220.0 / 255.0) < 0.01);
    QVERIFY(wait.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(wait.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(wait.Img->geometry(), QRect(-9, -5, 239, 68));
    QCOMPARE(wait.Img->pixmap().size(), QSize(239, 68));
    QCOMPARE(wait.Label1->text(), QStringLiteral("Aguarde..."));
    QCOMPARE(wait.Label1->geometry(), QRect(59, 21, 156, 26));
    QCOMPARE(wait.Label1->font().pixelSize(), 16);
    QVERIFY(wait.Label1->font().bold());
    QVERIFY(wait.LbRecNo->isHidden());
    QCOMPARE(wait.RzAnimator1->geometry(), QRect(6, 3, 48, 48));
    // Twelve frames of 48x48 fit the animator exactly, since its own geometry is 48x48 as well.
    QCOMPARE(wait.ImageList1.size(), 12);
    QCOMPARE(wait.ImageList1.first().size(), QSize(48, 48));
    QCOMPARE(wait.RzAnimator1->delay(), 200);
    // The animator starts on frame 7, not 0. showsCentredOnTopAndAnimates relies on this when it
    // waits for 8 and then for the wrap to 0.
    QCOMPARE(wait.RzAnimator1->frameIndex(), 7);
}

// With Progress at 0 the bar has nothing filled. Rendering the 220x2 gauge must give the
// background Color on both pixel rows at every x, with no pixel in BoxColor.
void TestWaitWindow::gaugeIsAnEmptyStrip()
{
    TFrmAguarde wait;
    const TEvGauge& gauge = *wait.Gauge1;
    QCOMPARE(gauge.geometry(), QRect(2, 52, 220, 2));
    QVERIFY(!gauge.AutoSize());
    QCOMPARE(gauge.GaugeStyle(), TEvGaugeStyle::gsBar);
    QCOMPARE(gauge.Progress(), 0);
    QCOMPARE(gauge.BoxColor(), QColor(128, 255, 0));
    QCOMPARE(gauge.Color(), QColor(51, 52, 55));
    QImage image(gauge.size(), QImage::Format_RGB32);
    wait.Gauge1->render(&image);
    for (int x = 0; x < image.width(); ++x) {
        // The first argument labels the case with its column, so a mismatch points at one x.
        CASE_COMPARE(QString("x %1").arg(x), image.pixelColor(x, 0), QColor(51, 52, 55));
        CASE_COMPARE(QString("x %1").arg(x), image.pixelColor(x, 1), QColor(51, 52, 55));
    }
}

void TestWaitWindow::showsCentredOnTopAndAnimates()
{
    TFrmAguarde wait;
    wait.showWaiting();
    QVERIFY(wait.isVisible());
    // availableGeometry is the screen's area without panels and task bars, so the window is
    // centred in the space that is actually usable.
    QCOMPARE(wait.geometry().center(), wait.screen()->availableGeometry().center());
    // How fast the frames turn is the delay checked in layout(); here only that they turn and wrap.
    QTRY_COMPARE(wait.RzAnimator1->frameIndex(), 8);
    QTRY_COMPARE(wait.RzAnimator1->frameIndex(), 0);
}

void TestWaitWindow::goesAwayWithItsOwner()
{
    // A QPointer clears itself when its object is destroyed, so it can show the deletion where a
    // raw pointer would dangle.
    QPointer<TFrmAguarde> seen;
    try {
        const auto wait = std::make_unique<TFrmAguarde>();
        seen = wait.get();
        wait->showWaiting();
        throw std::runtime_error("query failed");
    } catch (const std::runtime_error&) {
    }
    // The unique_ptr alone owned the shown window, so unwinding from the exception must have
    // deleted it instead of leaving it on screen.
    QVERIFY(seen.isNull());
}

// While it is up the program's windows take no input, except the control it was told to let
// through; Esc asks to cancel.
void TestWaitWindow::blocksInputButToTheAllowedControl()
{
    QWidget window;
    auto* blocked = new QPushButton(QStringLiteral("blocked"));
    auto* allowed = new QPushButton(QStringLiteral("allowed"));
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(blocked);
    layout->addWidget(allowed);
    window.setGeometry(0, 0, 200, 60); // away from the wait window, in the screen's centre
    window.show();
    // Input sent before the window is exposed may be dropped, and then the click counts would not
    // show the blocking at all.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int blockedClicks = 0;
    int allowedClicks = 0;
    connect(blocked, &QPushButton::clicked, this, [&] { ++blockedClicks; });
    connect(allowed, &QPushButton::clicked, this, [&] { ++allowedClicks; });
    {
        // The wait window is parented to the test window and destroyed at the closing brace, which
        // lets the last click below check that blocking ends with it.
        TFrmAguarde wait(&window);
        wait.showWaiting();
        wait.blockInput();
        wait.allowInput(allowed);
        int cancels = 0;
        connect(&wait, &TFrmAguarde::cancelRequested, this, [&] { ++cancels; });
        // Through the window system's window, as a real click comes.
        const auto click = [&window](QWidget* button) {
            // The click goes to the top-level window handle, not to the button, so its position is
            // mapped into window coordinates first.
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                              button->mapTo(&window, button->rect().center()));
        };
        click(blocked);
        click(allowed);
        // Space on a focused push button normally clicks it. Here it is sent straight to the
        // blocked button and must still not count.
        QTest::keyClick(blocked, Qt::Key_Space);
        // Escape is sent to the blocked button, yet it must reach the wait window and raise
        // cancelRequested exactly once.
        QTest::keyClick(blocked, Qt::Key_Escape);
        // Expected totals: two attempts on blocked give 0 clicks, one click on allowed gives 1,
        // and one Escape gives 1 cancel.
        QCOMPARE(blockedClicks, 0);
        QCOMPARE(allowedClicks, 1);
        QCOMPARE(cancels, 1);
    }
    // Once the wait window is gone, the same button takes clicks again.
    QTest::mouseClick(blocked, Qt::LeftButton);
    QCOMPARE(blockedClicks, 1);
}

// QTEST_MAIN starts a full QApplication, which the widgets in these tests need.
QTEST_MAIN(TestWaitWindow)
#include "tst_wait_window.moc"
