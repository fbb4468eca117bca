#pragma once
// The small borderless wait window shown while a search's query runs, a report lays out or an
// export writes: a dark picture, the text "Aguarde...", a turning wheel and a thin gauge strip
// along its bottom edge that shows the share of the work done.
//
//     TFrmAguarde wait;
//     wait.showWaiting();   // centred, on top, painted at once
//     wait.blockInput();    // the program's other windows take no input; Esc asks to cancel
//     runQuery();           // the window goes away with `wait`, also when this throws
//
// The work runs elsewhere (a worker thread) or gives the event loop a turn now and then, so the
// window keeps painting and its wheel turning.
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace auditra {

class FrameAnimator;
class TEvGauge;

class TFrmAguarde : public QWidget {
    Q_OBJECT
public:
    explicit TFrmAguarde(QWidget* parent = nullptr);

    // Centres the window on the desktop, keeps it above other windows, shows it and paints it
    // at once, since the caller is about to block the event loop.
    void showWaiting();
    // While the window exists, the user's input to every other window of the program is dropped
    // (the window is modal in effect, without a modal loop of its own) and Esc, wherever it is
    // typed, emits cancelRequested().
    void blockInput();
    // Input to this control still reaches it while input is blocked: a window's own close button
    // closes it as the title bar's does.
    void allowInput(QWidget* control);
    // The gauge shows done of total (nothing while total is not above 0).
    void showProgress(qint64 done, qint64 total);

signals:
    void cancelRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool allowed(QObject* watched, QEvent* event) const;
    QList<QPointer<QWidget>> m_allowed;

public:
    QLabel* Img = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LbRecNo = nullptr;
    TEvGauge* Gauge1 = nullptr;
    FrameAnimator* RzAnimator1 = nullptr;
    QList<QPixmap> ImageList1;
};

} // namespace auditra
