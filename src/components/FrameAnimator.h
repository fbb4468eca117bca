#pragma once
// Shows a list of pictures one after the other, endlessly, at a fixed delay, while it is visible.
#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace auditra {

class FrameAnimator : public QWidget {
    Q_OBJECT
public:
    explicit FrameAnimator(QWidget* parent = nullptr);

    void SetFrames(const QList<QPixmap>& frames);
    int FrameCount() const { return static_cast<int>(FFrames.size()); }
    int FrameIndex() const { return FFrameIndex; }
    void SetFrameIndex(int index);
    int Delay() const { return FTimer.interval(); }
    void SetDelay(int milliseconds) { FTimer.setInterval(milliseconds); }

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void NextFrame();

    QList<QPixmap> FFrames;
    int FFrameIndex = 0;
    QTimer FTimer;
};

} // namespace auditra
