/*
 * Stands in for Office in tests by appending every call to a public list before deciding its
 * outcome, so a test can check what was asked even when the call fails. load hands out document
 * numbers that rise from 1 and adds each to open, and close takes them out again. print,
 * shapePages and replacedFonts fail for any number not in open. Public flags and strings set
 * before a call make checkInstalled, load and shapePages fail on demand.
 */
#pragma once

#include "Office.h"

#include <QList>
#include <QString>
#include <set>

// The office as the servers' tests need it: records what it was asked, loads a
// file unless told not to, and prints only documents it holds.
class FakeOffice final : public Office
{
public:
    using Load = OfficeLoad;
    struct Print
    {
        OfficeDocument document;
        QString printer;
    };

    Status checkInstalled(const QString& package) override
    {
        if (!installed)
            return Status::failure(
                QStringLiteral("LibreOffice (soffice) is not installed. Install the %1 package.")
                    .arg(package));
        return {};
    }

    Result<OfficeDocument> load(const OfficeLoad& request) override
    {
        loads.append(request);
        if (!loadsFiles)
            return Status::failure(QStringLiteral("LibreOffice: source file could not be loaded"));
        // A request that carries no password gets PasswordNeeded and one with a different password
        // gets WrongPassword; when the password field is empty, no password check is made at all.
        if (!password.isEmpty() && request.password != password)
            return Status::failure(QStringLiteral("LibreOffice: a password"),
                                   request.password ? OfficeLoadCode::WrongPassword
                                                    : OfficeLoadCode::PasswordNeeded);
        // The increment comes before the insert, so the first document is 1, and a number is never
        // handed out twice by one fake, even after it is closed.
        open.insert(++m_next);
        return m_next;
    }

    Status print(OfficeDocument document, const QString& printer) override
    {
        prints.append({document, printer});
        if (!open.contains(document))
            return Status::failure(QStringLiteral("the document is no longer open"));
        return {};
    }

    Status shapePages(OfficeDocument document, const PageLayout& layout) override
    {
        layouts.append(layout);
        if (!open.contains(document))
            return Status::failure(QStringLiteral("the document is no longer open"));
        return shapeFailure.isEmpty() ? Status() : Status::failure(shapeFailure);
    }

    Result<std::vector<ReplacedFont>> replacedFonts(OfficeDocument document) override
    {
        if (!open.contains(document))
            return Status::failure(QStringLiteral("the document is no longer open"));
        return fonts;
    }

    void close(OfficeDocument document) override
    {
        // Every close is recorded, even of a number that is not open, so a test can see a second
        // close; erasing a missing number from the set changes nothing.
        closed.append(document);
        open.erase(document);
    }

    bool installed = true;
    bool loadsFiles = true;
    QString password; // when not empty, every file is protected by it
    QList<Load> loads;
    QList<Print> prints;
    QList<PageLayout> layouts;
    std::vector<ReplacedFont> fonts; // what replacedFonts answers
    QString shapeFailure;            // when not empty, every shapePages fails with it
    QList<OfficeDocument> closed;
    std::set<OfficeDocument> open;

private:
    OfficeDocument m_next = 0;
};
