#pragma once

#include "platform/Clock.h"

#include <QObject>

#include <functional>

namespace ekyc {

// A QTimer look-alike that runs on Clock::current() (taken at each start), so tests can drive it
// with a fake clock.
class Timer : public QObject
{
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);
    ~Timer() override;

    void setInterval(int ms) { interval_ = ms; }
    int interval() const { return interval_; }
    void setSingleShot(bool singleShot) { singleShot_ = singleShot; }
    bool isSingleShot() const { return singleShot_; }
    bool isActive() const { return clock_ && Clock::isAlive(clock_); }

    // Restarts when already running.
    void start();
    void start(int ms);
    void stop();

    // Calls `fn` once after `ms` unless `context` is destroyed first; no handle, no cancel.
    static void singleShot(int ms, QObject *context, std::function<void()> fn);

signals:
    void timeout();

private:
    void fire();

    int interval_ = 0;
    bool singleShot_ = false;
    Clock *clock_ = nullptr;
    Clock::TimerId id_ = 0;
};

} // namespace ekyc
