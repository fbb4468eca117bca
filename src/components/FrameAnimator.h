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

    void setFrames(const QList<QPixmap>& frames);
    int frameCount() const { return static_cast<int>(m_frames.size()); }
    int frameIndex() const { return m_frameIndex; }
    void setFrameIndex(int index);
    int delay() const { return m_timer.interval(); }
    void setDelay(int milliseconds) { m_timer.setInterval(milliseconds); }

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void nextFrame();

    QList<QPixmap> m_frames;
    int m_frameIndex = 0;
    QTimer m_timer;
};

} // namespace auditra
