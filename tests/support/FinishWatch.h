#pragma once

#include "CFinishDlg.h"

#include <QTimer>

#include <functional>

// The finish dialog runs modally, so a test reads and closes it from inside its own
// loop: once it is on screen, shown gets it, and the watch stops looking until it
// is started again. For the tests of the windows only.
class FinishWatch
{
public:
    FinishWatch(CFinishDlg& finish, std::function<void(CFinishDlg&)> shown)
    {
        QObject::connect(&m_timer, &QTimer::timeout, &finish,
                         [this, &finish, shown = std::move(shown)] {
                             if (!finish.isVisible())
                                 return;
                             m_timer.stop();
                             shown(finish);
                         });
    }
    void start(int periodMs = 20) { m_timer.start(periodMs); }

private:
    QTimer m_timer;
};
