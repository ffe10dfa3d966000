#include "PdfStepLane.h"

#include "ThreadPriority.h"

#include <QList>

#include <mutex>

// What a step on the lane told the user, kept for the run's own thread.
class HeldNotes final : public Prompter
{
public:
    MessageAnswer showMessage(const QString& text, MessageButtons buttons,
                              MessageIcon icon) override
    {
        const std::lock_guard lock(m_mutex);
        m_notes.append({text, icon, false});
        // No step asks a question; one that did would not be answered yes.
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }

    void showFailure(const QString& text, MessageIcon icon) override
    {
        const std::lock_guard lock(m_mutex);
        m_notes.append({text, icon, true});
    }

    Result<QString> askPassword(const QString& sourcePath) override
    {
        return Status::failure(
            QStringLiteral("no password can be asked for %1 while its PDF is made")
                .arg(sourcePath));
    }

    void tell(Prompter& prompter)
    {
        QList<Note> notes;
        {
            const std::lock_guard lock(m_mutex);
            notes.swap(m_notes);
        }
        for (const Note& note : notes) {
            if (note.failure)
                prompter.showFailure(note.text, note.icon);
            else
                (void)prompter.showMessage(note.text, MessageButtons::Ok, note.icon);
        }
    }

private:
    struct Note
    {
        QString text;
        MessageIcon icon;
        bool failure;
    };
    std::mutex m_mutex;
    QList<Note> m_notes;
};

PdfStepResult PdfStepUnderWay::collect(Prompter& prompter) const
{
    m_result.wait();
    m_notes->tell(prompter);
    return m_result.get();
}

PdfStepLane::~PdfStepLane()
{
    if (m_last.valid())
        m_last.wait();
}

namespace {

// How much lower than the run's own thread the steps run (a nice value).
constexpr int StepPriorityDrop = 10;

} // namespace

PdfStepUnderWay PdfStepLane::start(Step step)
{
    auto notes = std::make_shared<HeldNotes>();
    m_last = std::async(std::launch::async, [previous = m_last, notes, step = std::move(step)]() {
                 if (previous.valid())
                     previous.wait();
                 return step(*notes);
             }).share();
    return PdfStepUnderWay(m_last, std::move(notes));
}
