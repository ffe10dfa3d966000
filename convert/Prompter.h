#pragma once

#include "Status.h"

#include <QString>

enum class MessageButtons
{
    Ok,
    YesNo
};

// Standard: the exclamation icon for an OK box, the question icon for Yes/No.
// None: a plain box without an icon.
enum class MessageIcon
{
    Standard,
    Exclamation,
    Question,
    Stop,
    None
};

enum class MessageAnswer
{
    Ok,
    Yes,
    No
};

// The engine's way of telling the user something or asking a question. The windows
// show a message box on the user-interface thread (a call from the worker blocks
// until it is answered); the command line prints or asks on the terminal; tests
// answer in advance.
class Prompter
{
public:
    virtual ~Prompter() = default;
    virtual MessageAnswer showMessage(const QString& text,
                                      MessageButtons buttons = MessageButtons::Ok,
                                      MessageIcon icon = MessageIcon::Standard) = 0;

    // A failure that ends a file's conversion, which the converter also returns as
    // the file's reason. It is shown as a message; a front end that reports the
    // reason with the file (the command line) need not show it again.
    virtual void showFailure(const QString& text, MessageIcon icon = MessageIcon::Standard)
    {
        showMessage(text, MessageButtons::Ok, icon);
    }

    // The password that opens sourcePath, a file protected by one: asked of the user
    // once for the file (the windows' password box), or the one given for the whole
    // run (the command line's password file). A failure says why there is none and how
    // to give one; the file is then not converted. The caller keeps the password no
    // longer than the file's conversion.
    virtual Result<QString> askPassword(const QString& sourcePath) = 0;
};
