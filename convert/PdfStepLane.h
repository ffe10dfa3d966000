#pragma once

#include "PdfStep.h"
#include "Prompter.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>

class HeldNotes;

// A PDF step that goes on while the run moves to the next file.
class PdfStepUnderWay
{
public:
    PdfStepUnderWay() = default;

    // Whether a step is under way at all.
    bool valid() const { return m_result.valid(); }

    // Whether it has ended, so that collect() would not wait.
    bool done() const
    {
        return m_result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    // Waits for the step to end, tells prompter what the step would have told the
    // user, in its order, and returns the step's result.
    PdfStepResult collect(Prompter& prompter) const;

private:
    friend class PdfStepLane;
    PdfStepUnderWay(std::shared_future<PdfStepResult> result, std::shared_ptr<HeldNotes> notes)
        : m_result(std::move(result)), m_notes(std::move(notes))
    {
    }

    std::shared_future<PdfStepResult> m_result;
    std::shared_ptr<HeldNotes> m_notes;
};

// The PDF steps of a run, one after another in the order they were started, on a
// thread of their own: the office prints the next file while Ghostscript makes the
// PDF of the one before. A step speaks to the user only through the notes it is
// given, which are held until the run's own thread collects it, so that the front
// end hears of every file from one thread and in order. A step asks no questions.
class PdfStepLane
{
public:
    using Step = std::function<PdfStepResult(Prompter& notes)>;

    PdfStepLane() = default;
    PdfStepLane(const PdfStepLane&) = delete;
    PdfStepLane& operator=(const PdfStepLane&) = delete;
    // Waits for the steps still under way.
    ~PdfStepLane();

    // Starts step once every step started before it has ended.
    PdfStepUnderWay start(Step step);

private:
    std::shared_future<PdfStepResult> m_last;
};
