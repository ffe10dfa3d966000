// Each dialog's header of control identifiers against its template: the same
// controls, with the same identifiers and classes, and nothing more or less.
#include "AboutBoxIds.h"
#include "AdvancedPageIds.h"
#include "DescriptionPageIds.h"
#include "FileListPageIds.h"
#include "FinishDialogIds.h"
#include "MainWindowIds.h"
#include "OptionsPageIds.h"
#include "PasswordBoxIds.h"
#include "SecurityPageIds.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <utility>

namespace {

using Controls = std::set<std::pair<int, std::string>>;

// Builds the template's side of the comparison from the JSON file for dialog `id` under
// `res/dialogs`. The environment variable, when set, replaces the built-in source path. A file
// that does not open fails the test but still yields an empty set: the empty read parses to no
// object and no controls, so the comparison below fails as well.
Controls fromTemplate(int id)
{
    QFile file(qEnvironmentVariable("TABLORIA_SOURCE_DIR", QStringLiteral(TABLORIA_SOURCE_DIR)) +
               QStringLiteral("/res/dialogs/%1.json").arg(id));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    Controls controls;
    for (const QJsonValue& item : QJsonDocument::fromJson(file.readAll())
                                      .object()
                                      .value(QLatin1String("controls"))
                                      .toArray()) {
        const QJsonObject control = item.toObject();
        const int controlId = control.value(QLatin1String("id")).toInt();
        // Entries whose identifier is -1 are left out, so the header need not list them. An entry
        // without an `id` reads as 0 and is kept.
        if (controlId != -1) // a label that the code never reaches
            controls.insert(
                {controlId, control.value(QLatin1String("class")).toString().toStdString()});
    }
    return controls;
}

// The header's side as the same kind of set, so order in either list does not matter; duplicates
// collapse here.
Controls fromHeader(std::span<const ControlId> ids)
{
    Controls controls;
    for (const ControlId& c : ids)
        controls.insert({c.id, c.kind});
    return controls;
}

TEST(ControlIdsTest, EveryHeaderMatchesItsTemplate)
{
    // Each dialog as its template number, paired with its header's control table.
    const std::pair<int, std::span<const ControlId>> dialogs[] = {
        {AboutBox::Template, AboutBox::Controls},
        {MainWindow::Template, MainWindow::Controls},
        {FileListPage::Template, FileListPage::Controls},
        {SecurityPage::Template, SecurityPage::Controls},
        {AdvancedPage::Template, AdvancedPage::Controls},
        {DescriptionPage::Template, DescriptionPage::Controls},
        {FinishDialog::Template, FinishDialog::Controls},
        {PasswordBox::Template, PasswordBox::Controls},
        {OptionsPage::Template, OptionsPage::Controls},
    };
    for (const auto& [templateId, ids] : dialogs) {
        // Tags every failure in this pass with the template number, so a mismatch names its
        // dialog.
        SCOPED_TRACE(templateId);
        EXPECT_EQ(fromHeader(ids), fromTemplate(templateId));
        // A set drops repeated pairs, so the equality check alone cannot see a header that lists
        // one control twice. Comparing the set's size with the span's catches it: two entries of
        // {5, "BUTTON"} give a set of 1 against a span of 2.
        EXPECT_EQ(fromHeader(ids).size(), ids.size()) << "an identifier is listed twice";
    }
}

} // namespace
