#pragma once

#include "WindowMessages.h"

#include <QObject>

// Hands mouse presses, key presses and posted messages to the pre-translation of every
// dialog from the receiving window up to the top, before the receiver sees them.
class PreTranslateFilter final : public QObject
{
public:
    // Installs the one filter on the application; later calls do nothing.
    static void ensureInstalled();

    // Offers `msg` to CDialog::PreTranslateMessage of each dialog from `target` up to its
    // top-level window; true when one of them swallowed it.
    static bool walk(QObject* target, MSG& msg);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    using QObject::QObject;
};
