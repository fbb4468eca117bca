#include "components/FrameAnimator.h"

#include <QPainter>

namespace auditra {

FrameAnimator::FrameAnimator(QWidget* parent) : QWidget(parent)
{
    connect(&FTimer, &QTimer::timeout, this, &FrameAnimator::NextFrame);
}

void FrameAnimator::SetFrames(const QList<QPixmap>& frames)
{
    FFrames = frames;
    FFrameIndex = 0;
    update();
}

void FrameAnimator::SetFrameIndex(int index)
{
    if (index < 0 || index >= FrameCount())
        return;
    FFrameIndex = index;
    update();
}

void FrameAnimator::NextFrame()
{
    if (FrameCount() > 0)
        SetFrameIndex((FFrameIndex + 1) % FrameCount());
}

void FrameAnimator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FTimer.start();
}

void FrameAnimator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    FTimer.stop();
}

void FrameAnimator::paintEvent(QPaintEvent*)
{
    if (FrameCount() == 0)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, FFrames.at(FFrameIndex));
}

} // namespace auditra
