/*
 * Builds the wait window out of a background picture, two white labels, a bar gauge and a frame
 * animator, and shuts off the program's input while the window lives. blockInput installs the
 * window as an application-wide event filter. eventFilter then drops each user-input event unless
 * allowed() traces it to a control registered through allowInput, and it turns a dropped Esc press
 * into cancelRequested. showProgress maps any 64-bit done/total pair onto the gauge's fixed step
 * range.
 */
#include "components/FrmAguarde.h"

#include "components/ColorNumber.h"
#include "components/EvGauge.h"
#include "components/FrameAnimator.h"
#include "components/Pictures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace auditra {

namespace {
constexpr quint32 kStripColor = 65408;       // red 128, green 255, blue 0
constexpr quint32 kStripBackColor = 3617843; // red 51, green 52, blue 55
constexpr double kOpacity = 220.0 / 255.0;   // 86 %
constexpr int kFirstFrame = 7;
constexpr int kFrameDelay = 200;

// The event types treated as the user's own input; paint, timer and all other events pass, so
// every window keeps updating while input is blocked.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// Only the text colour of the label's palette changes, so the label draws bold white text over
// whatever lies behind it.
QLabel* whiteLabel(const QString& text, const QRect& geometry, const QString& family, int pixels, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(true);
    label->setFont(font);
    QPalette white = label->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(white);
    return label;
}
} // namespace

TFrmAguarde::TFrmAguarde(QWidget* parent)
    // A tool window: no task-bar entry of its own while the search runs.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Aguarde..."));
    // The window that was active stays so: the control being edited keeps its focus and its
    // text, and Esc typed there still reaches blockInput's filter.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(223, 56);
    setWindowOpacity(kOpacity);

    Img = new QLabel(this);
    // The picture is larger than the window and starts left of and above it, so its edges are cut
    // off on every side.
    Img->setGeometry(-9, -5, 239, 68);
    Img->setPixmap(waitBackground());

    Label1 = whiteLabel(QStringLiteral("Aguarde..."), QRect(59, 21, 156, 26), QStringLiteral("Tahoma"), 16, this);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    LbRecNo = whiteLabel(QStringLiteral("LbRecNo"), QRect(166, 2, 54, 13), QStringLiteral("MS Sans Serif"), 11, this);
    LbRecNo->setAlignment(Qt::AlignRight | Qt::AlignTop);
    LbRecNo->hide();

    Gauge1 = new TEvGauge(this);
    Gauge1->setAutoSize(false);
    Gauge1->setGeometry(2, 52, 220, 2);
    Gauge1->setBevelStyle(TEvGaugeBevel::bvNone);
    Gauge1->setGaugeStyle(TEvGaugeStyle::gsBar);
    Gauge1->setMargin(0);
    Gauge1->setProgress(0);
    Gauge1->setBoxColor(colorFromNumber(kStripColor));
    Gauge1->setColor(colorFromNumber(kStripBackColor));

    ImageList1 = waitAnimationFrames();
    RzAnimator1 = new FrameAnimator(this);
    RzAnimator1->setGeometry(6, 3, 48, 48);
    RzAnimator1->setFrames(ImageList1);
    RzAnimator1->setDelay(kFrameDelay);
    // Starts the wheel on frame 7; if the list holds fewer than 8 frames, setFrameIndex ignores
    // this and the wheel starts at frame 0.
    RzAnimator1->setFrameIndex(kFirstFrame);
}

void TFrmAguarde::showWaiting()
{
    // Moves the window's own centre onto the centre of the screen's available area.
    move(screen()->availableGeometry().center() - rect().center());
    show();
    raise();
    // repaint paints at once, and processEvents then handles pending non-input events, so the
    // window is on screen before the caller blocks.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmAguarde::blockInput()
{
    QCoreApplication::instance()->installEventFilter(this); // removed when the window goes
}

void TFrmAguarde::allowInput(QWidget* control)
{
    // Held through QPointer, so a control destroyed in the meantime reads as null and is skipped.
    m_allowed.append(control);
}

bool TFrmAguarde::allowed(QObject* watched, QEvent* event) const
{
    // Events aimed at a window-system window rather than a widget give null here.
    auto* target = qobject_cast<QWidget*>(watched);
    // A click reaches the window system's window first, then the control under the mouse.
    if (!target
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseButtonDblClick))
        target = QApplication::widgetAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    if (!target)
        return false;
    // A registered control lets input through to itself and to every widget inside it.
    for (const QPointer<QWidget>& control : m_allowed)
        if (control && (control == target || control->isAncestorOf(target)))
            return true;
    return false;
}

void TFrmAguarde::showProgress(qint64 done, qint64 total)
{
    // A zero or negative total would divide by zero below.
    if (total <= 0)
        return;
    // The gauge counts in 32 bits; a share of 10,000 steps is finer than its 220 pixels.
    constexpr int kSteps = 10000;
    Gauge1->setMaxValue(kSteps);
    // done is first clamped to 0..total and the product is formed in 64 bits; for example, 3 of 7
    // gives 3 × 10000 / 7 = 4285.
    Gauge1->setProgress(int(qBound<qint64>(0, done, total) * kSteps / total));
}

bool TFrmAguarde::eventFilter(QObject* watched, QEvent* event)
{
    // Non-input events and allowed ones pass through the base filter, which leaves them to reach
    // their target.
    if (!isUserInput(event->type()) || allowed(watched, event))
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        emit cancelRequested();
    // Returning true consumes the event, so it never reaches the window it was meant for.
    return true;
}

} // namespace auditra
