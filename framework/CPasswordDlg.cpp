/*
 * Asks the user for a protected file's password in a modal box and returns the typed text,
 * emptying the box's edit when it closes. AskPasswordBox records every path it is asked about;
 * once test answers are queued through the PasswordBoxes hooks, it returns those instead of
 * showing a box. One mutex guards the shared Script state, and Reset brings real boxes back.
 */
#include "CPasswordDlg.h"

#include "DataExchange.h"
#include "PasswordBoxIds.h"
#include "WindowMessages.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>

namespace {

using namespace PasswordBox;

struct Script
{
    QMutex mutex;
    bool answering = false;
    QList<std::optional<QString>> answers;
    QStringList asked;
};

Script& script()
{
    static Script s;
    return s;
}

} // namespace

CPasswordDlg::CPasswordDlg(const QString& sourcePath, QWidget* owner)
    : CDialog(PasswordBox::Template, owner), m_sourcePath(sourcePath)
{
}

void CPasswordDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_PASSWORD, password);
}

bool CPasswordDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A long name without spaces cannot wrap: it loses its middle instead.
    QString name = QFileInfo(m_sourcePath).fileName();
    // The width is the label's width when the dialog starts, so a name too wide for it keeps its
    // start and end around an ellipsis.
    if (QWidget* text = GetDlgItem(IDC_PASSWORD_TEXT))
        name = text->fontMetrics().elidedText(name, Qt::ElideMiddle, text->width());
    SetDlgItemText(
        IDC_PASSWORD_TEXT,
        QStringLiteral("%1 is protected by a password.\nType the password that opens it:")
            .arg(name));
    if (QWidget* edit = GetDlgItem(IDC_PASSWORD))
        edit->setFocus();
    return false; // the focus is set
}

void CPasswordDlg::done(int result)
{
    // The base runs first, so it sees the edit's text before the edit is emptied.
    CDialog::done(result);
    // The password leaves the box with its caller only.
    SetDlgItemText(IDC_PASSWORD, QString());
}

std::optional<QString> AskPasswordBox(const QString& sourcePath)
{
    {
        // The lock lives only in this block, so it is released before a real box waits on the
        // user.
        Script& s = script();
        QMutexLocker lock(&s.mutex);
        s.asked.append(sourcePath);
        // Queued answers are taken from the front; once none are left, each call returns nullopt,
        // as Cancel does.
        if (s.answering)
            return s.answers.isEmpty() ? std::nullopt : s.answers.takeFirst();
    }
    std::optional<QString> answer;
    // answer is captured by reference and read only after RunOnThreadOf returns.
    RunOnThreadOf(qApp, [&] {
        CPasswordDlg box(sourcePath, QApplication::activeWindow());
        if (box.DoModal() == IDOK)
            answer = box.password;
        // After the copy into answer, the dialog object keeps no password.
        box.password.clear();
    });
    return answer;
}

namespace PasswordBoxes {

void AnswerInAdvance(const QList<std::optional<QString>>& answers)
{
    Script& s = script();
    QMutexLocker lock(&s.mutex);
    s.answering = true;
    s.answers.append(answers);
}

QStringList Asked()
{
    Script& s = script();
    QMutexLocker lock(&s.mutex);
    return s.asked;
}

void Reset()
{
    Script& s = script();
    QMutexLocker lock(&s.mutex);
    s.answering = false;
    s.answers.clear();
    s.asked.clear();
}

} // namespace PasswordBoxes
