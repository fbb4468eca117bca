#pragma once
// What the two programs of the start-up benchmark share (Qt only, nothing of ours): the moments
// of a run on the system's clock, which the shell that starts the program reads too, and the
// watch of a window from its show to the end of its first paint.
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <functional>

#include <sys/resource.h>

namespace auditra::bench {

// Seconds of CLOCK_REALTIME, the clock of bash's EPOCHREALTIME.
inline double clockSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// User and system time of every thread of the process so far.
inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Made once the program's objects exist, before the window is shown. When the window's first
// paint that begins with `ready` true has ended (the queued call runs once the whole window has
// been painted and flushed), it prints "objects shown painting painted cpu": the moments the
// objects existed, the show began, that paint began and ended, and the process's CPU seconds
// then; then `ended` runs. Paints before `ready` (the window shows itself before it connects)
// are not counted; a program that refuses to start prints nothing.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget& window, std::function<bool()> ready, std::function<void()> ended)
        : m_objects(clockSeconds()), m_ready(std::move(ready)), m_ended(std::move(ended))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && m_shown == 0)
            m_shown = clockSeconds();
        if (event->type() == QEvent::Paint && m_painting == 0 && m_ready()) {
            m_painting = clockSeconds();
            QMetaObject::invokeMethod(this, &FirstPaint::painted, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void painted()
    {
        const double end = clockSeconds();
        const double cpu = cpuSeconds();
        std::printf("%.6f %.6f %.6f %.6f %.4f\n", m_objects, m_shown, m_painting, end, cpu);
        std::fflush(stdout);
        m_ended();
    }

    double m_objects;
    double m_shown = 0;
    double m_painting = 0;
    std::function<bool()> m_ready;
    std::function<void()> m_ended;
};

} // namespace auditra::bench
