#include "components/FrameAnimator.h"

#include <QPainter>

namespace auditra {

FrameAnimator::FrameAnimator(QWidget* parent) : QWidget(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &FrameAnimator::NextFrame);
}

void FrameAnimator::SetFrames(const QList<QPixmap>& frames)
{
    m_frames = frames;
    m_frameIndex = 0;
    update();
}

void FrameAnimator::SetFrameIndex(int index)
{
    if (index < 0 || index >= FrameCount())
        return;
    m_frameIndex = index;
    update();
}

void FrameAnimator::NextFrame()
{
    if (FrameCount() > 0)
        SetFrameIndex((m_frameIndex + 1) % FrameCount());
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
    if (FrameCount() == 0)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_frames.at(m_frameIndex));
}

} // namespace auditra
