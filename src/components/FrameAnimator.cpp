/*
 * Paints one pixmap of a list at the widget's top-left corner and advances to the next one on each
 * timeout of its timer. The show and hide events start and stop that timer, so the animation runs
 * only while the widget is shown.
 */
#include "components/FrameAnimator.h"

#include <QPainter>

namespace auditra {

FrameAnimator::FrameAnimator(QWidget* parent) : QWidget(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &FrameAnimator::nextFrame);
}

void FrameAnimator::setFrames(const QList<QPixmap>& frames)
{
    m_frames = frames;
    // Restarts at the first picture, since the old index could lie past the end of the new list.
    m_frameIndex = 0;
    update();
}

void FrameAnimator::setFrameIndex(int index)
{
    // Out-of-range indexes are ignored, which also covers every index on an empty list.
    if (index < 0 || index >= frameCount())
        return;
    m_frameIndex = index;
    update();
}

void FrameAnimator::nextFrame()
{
    // Wraps after the last frame: with 12 frames, index 11 moves on to 0.
    if (frameCount() > 0)
        setFrameIndex((m_frameIndex + 1) % frameCount());
}

void FrameAnimator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void FrameAnimator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void FrameAnimator::paintEvent(QPaintEvent*)
{
    if (frameCount() == 0)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_frames.at(m_frameIndex));
}

} // namespace auditra
