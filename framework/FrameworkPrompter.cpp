/*
 * Answers the framework's prompts with real boxes: messages through ShowMessageBox, passwords
 * through AskPasswordBox.
 */
#include "FrameworkPrompter.h"

#include "CPasswordDlg.h"
#include "MessageBoxes.h"

MessageAnswer FrameworkPrompter::showMessage(const QString& text, MessageButtons buttons,
                                             MessageIcon icon)
{
    return ShowMessageBox(text, buttons, icon);
}

Result<QString> FrameworkPrompter::askPassword(const QString& sourcePath)
{
    std::optional<QString> typed = AskPasswordBox(sourcePath);
    // A cancelled password box becomes a failed Result whose message tells the user how to retry.
    if (!typed)
        return Status::failure(
            QStringLiteral("its password was not given; convert it again and type its password"));
    return std::move(*typed);
}
