#pragma once

#include "CDialog.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The box that asks for the password of a file protected by one: the file's name, a
// password edit that shows no typing, OK and Cancel. The password is handed to its
// caller and kept nowhere else; the edit is emptied when the box ends.
class CPasswordDlg final : public CDialog
{
    Q_OBJECT

public:
    explicit CPasswordDlg(const QString& sourcePath, QWidget* owner = nullptr);

    QString password; // the typed password once OK was pressed

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void done(int result) override;

private:
    QString m_sourcePath;
};

// Asks for the password of sourcePath in the box above, owned by the active window;
// nullopt when the user cancels. Callable from any thread: the box is shown on the
// user-interface thread and a caller on another thread waits until it is answered.
std::optional<QString> AskPasswordBox(const QString& sourcePath);

// Test hooks. Once answers are given in advance no box is put on the screen: each box
// takes the next answer (nullopt stands for Cancel, as it does when none is left).
namespace PasswordBoxes {
void AnswerInAdvance(const QList<std::optional<QString>>& answers);
// The files the boxes asked for, in order.
QStringList Asked();
// Back to real boxes; forgets the answers and the files.
void Reset();
} // namespace PasswordBoxes
