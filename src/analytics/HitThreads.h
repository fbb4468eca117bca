#pragma once
// The background threads that run analytics hits, counted for the whole process so that the end
// of the program can let them finish: every hit gets a background runner, and so a thread, of its
// own, which ends once its hit has run. An error inside a hit ends it without any report.
#include <chrono>
#include <functional>

namespace auditra {

// Runs work on a thread of its own.
void startHitThread(std::function<void()> work);

// True on a thread started by startHitThread.
bool onHitThread();

// Waits up to grace for the hit threads to end; then asks the requests still under way to stop
// and waits for their threads. Called when the program releases the analytics client and when a
// client goes (with the client's 500 ms), so that no hit is still on the network while the
// program ends. A hit thread never waits for the others.
void finishHitThreads(std::chrono::milliseconds grace);

// True while finishHitThreads asks the requests under way to stop.
bool hitsMustStop();

// The number of hit threads running (tests).
int hitThreadsRunning();

} // namespace auditra
