#pragma once
// The small borderless wait window shown while a search's query runs: a dark picture, the text
// "Aguarde...", a turning wheel and a thin gauge strip along its bottom edge.
//
//     TFrmAguarde wait;
//     wait.ShowWaiting();   // centred, on top, painted before the blocking call starts
//     runQuery();           // the window goes away with `wait`, also when this throws
#include <QList>
#include <QPixmap>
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
    void ShowWaiting();

    QLabel* Img = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LbRecNo = nullptr;
    TEvGauge* Gauge1 = nullptr;
    FrameAnimator* RzAnimator1 = nullptr;
    QList<QPixmap> ImageList1;
};

} // namespace auditra
