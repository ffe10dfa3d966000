// The settings that keep a document inside, against the configuration schema of the
// installed office: each names a setting that exists, and no provider that reaches
// another machine is left.
#include "LibreOffice.h"

#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace {

// A fixed install path. The tests that read the installed registry skip when it is absent.
const QString Registry = QStringLiteral("/usr/lib/libreoffice/share/registry");

// Every configuration file of the installed office, one after the other.
QString installedRegistry()
{
    // Joins every .xcd file into one text. The checks below only ask whether a fragment occurs
    // somewhere, not in which file or element.
    QString text;
    for (const QString& name : QDir(Registry).entryList({QStringLiteral("*.xcd")}))
        text += QString::fromUtf8(readFile(Registry + QLatin1Char('/') + name));
    return text;
}

// Returns the value of the first setting with this exact path and name that is not a removal. A
// missing setting gives "(not set)", which differs from a setting left empty, as SecureURL is
// expected to be.
QString valueOf(const std::vector<ProfileSetting>& settings, const QString& path,
                const QString& name)
{
    for (const ProfileSetting& setting : settings)
        if (setting.path == path && setting.name == name && !setting.remove)
            return setting.value;
    return QStringLiteral("(not set)");
}

TEST(ClosedProfile, MacrosAndLinksAreOff)
{
    // Each row below names one setting of the closed profile and the value it must hold.
    const std::vector<ProfileSetting> settings = ClosedDocumentSettings();
    const QString scripting = QStringLiteral("/org.openoffice.Office.Common/Security/Scripting");
    struct Row
    {
        QString path, name, value;
    };
    const Row rows[] = {
        {scripting, QStringLiteral("MacroSecurityLevel"), QStringLiteral("3")},
        {scripting, QStringLiteral("DisableMacrosExecution"), QStringLiteral("true")},
        {scripting, QStringLiteral("OfficeBasic"), QStringLiteral("0")},
        {scripting, QStringLiteral("SecureURL"), QString()},
        {scripting, QStringLiteral("BlockUntrustedRefererLinks"), QStringLiteral("true")},
        {QStringLiteral("/org.openoffice.Office.Calc/Content/Update"), QStringLiteral("Link"),
         QStringLiteral("1")},
        {QStringLiteral("/org.openoffice.Office.Writer/Content/Update"), QStringLiteral("Link"),
         QStringLiteral("0")},
        {QStringLiteral("/org.openoffice.Office.Calc/Filter/Import/VBA"), QStringLiteral("Load"),
         QStringLiteral("false")},
        {QStringLiteral("/org.openoffice.Office.Writer/Filter/Import/VBA"), QStringLiteral("Load"),
         QStringLiteral("false")},
        {QStringLiteral("/org.openoffice.Office.Impress/Filter/Import/VBA"), QStringLiteral("Load"),
         QStringLiteral("false")},
    };
    // The setting's name goes into the failure message, so each mismatch says which row failed.
    for (const Row& row : rows)
        EXPECT_EQ(valueOf(settings, row.path, row.name), row.value) << row.name.toStdString();
}

TEST(ClosedProfile, EverySettingIsOneTheInstalledOfficeHas)
{
    if (!QFileInfo::exists(Registry))
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString registry = installedRegistry();
    for (const ProfileSetting& setting : ClosedDocumentSettings()) {
        // Removals are skipped here; the provider test below checks them against the installed
        // providers.
        if (setting.remove)
            continue;
        SCOPED_TRACE((setting.path + QLatin1Char('/') + setting.name).toStdString());
        // The component, each group of the path, and the property itself.
        const QStringList steps = setting.path.mid(1).split(QLatin1Char('/'));
        // Example: "/org.openoffice.Office.Common/Security/Scripting" gives the component
        // "org.openoffice.Office.Common" and the groups "Security" and "Scripting". The component
        // splits into the name "Common" and the package "org.openoffice.Office".
        const QStringList component = steps.first().split(QLatin1Char('.'));
        // Name and package are searched as one adjacent fragment, so a component of the same name
        // in another package does not pass.
        EXPECT_TRUE(registry.contains(
            QStringLiteral("oor:name=\"%1\" oor:package=\"%2\"")
                .arg(component.last(),
                     component.mid(0, component.size() - 1).join(QLatin1Char('.')))));
        // Each group only needs some oor:name anywhere in the registry, a weaker check than the
        // one for the component.
        for (const QString& group : steps.mid(1))
            EXPECT_TRUE(registry.contains(QStringLiteral("oor:name=\"%1\"").arg(group)))
                << group.toStdString();
        // The property must appear as the name of a prop element, not merely as the name of any
        // node.
        EXPECT_TRUE(registry.contains(QStringLiteral("<prop oor:name=\"%1\"").arg(setting.name)));
    }
}

TEST(ClosedProfile, NoContentProviderThatReachesAnotherMachineIsLeft)
{
    if (!QFileInfo::exists(Registry))
        GTEST_SKIP() << "LibreOffice is not installed";
    // Only the names of removals are gathered; their paths are not compared.
    std::set<QString> removed;
    for (const ProfileSetting& setting : ClosedDocumentSettings())
        if (setting.remove)
            removed.insert(setting.name);
    // Every provider of the installed office with the service that serves it.
    static const QRegularExpression provider(QStringLiteral(
        "<node oor:name=\"(Provider[^\"]*)\"[^>]*>\\s*<prop oor:name=\"ServiceName\">"
        "\\s*<value>([^<]+)</value>"));
    // Services taken as local. A provider served by one of them must stay in the profile.
    static const QStringList local = {
        QStringLiteral("com.sun.star.ucb.HierarchyContentProvider"),
        QStringLiteral("com.sun.star.ucb.FileContentProvider"),
        QStringLiteral("com.sun.star.help.XMLHelp"),
        QStringLiteral("com.sun.star.ucb.PackageContentProvider"),
        QStringLiteral("com.sun.star.ucb.ExpandContentProvider"),
        QStringLiteral("com.sun.star.ucb.TransientDocumentsContentProvider"),
        QStringLiteral("com.sun.star.ucb.ExtensionContentProvider"),
        QStringLiteral("com.sun.star.ucb.ImageContentProvider")};
    int remote = 0;
    auto found = provider.globalMatch(installedRegistry());
    while (found.hasNext()) {
        const QRegularExpressionMatch match = found.next();
        const QString name = match.captured(1), service = match.captured(2);
        // A provider with a local service must not be removed. Every other provider counts as
        // remote and must be removed exactly once.
        if (local.contains(service)) {
            EXPECT_EQ(removed.count(name), 0u) << name.toStdString();
            continue;
        }
        ++remote;
        EXPECT_EQ(removed.count(name), 1u) << name.toStdString() << " " << service.toStdString();
    }
    EXPECT_GE(remote, 3); // http and https through WebDAV, FTP at least
}

// Starts from a profile that keeps the node with the op replace, then writes the same removal
// twice.
TEST(ClosedProfile, ARemovalIsWrittenOnceAndReplacesWhatTheOfficeKept)
{
    ScratchFolder scratch;
    const QString profile = scratch.file(QStringLiteral("profile"));
    const QString file = profile + QStringLiteral("/user/registrymodifications.xcu");
    QDir().mkpath(QFileInfo(file).path());
    const QString set = QStringLiteral("/org.example/Set");
    writeFile(file,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"x\">\n"
              "<item oor:path=\"/org.example/Set\"><node oor:name=\"Gone\" oor:op=\"replace\">"
              "<prop oor:name=\"V\"><value>1</value></prop></node></item>\n</oor:items>\n");
    // A single removal of the node Gone under /org.example/Set, with no value.
    const std::vector<ProfileSetting> settings = {{set, QStringLiteral("Gone"), QString(), true}};
    ASSERT_TRUE(WriteProfileSettings(profile, settings).ok());
    // The second write must recognise its own earlier removal and not add another.
    ASSERT_TRUE(WriteProfileSettings(profile, settings).ok());
    const QByteArray written = readFile(file);
    // The removal appears exactly once as a self-closing remove node, whatever the two writes did.
    EXPECT_EQ(written.count("<item oor:path=\"/org.example/Set\"><node oor:name=\"Gone\" "
                            "oor:op=\"remove\"/></item>"),
              1)
        << written.toStdString();
    // The node the profile kept with op replace is gone entirely, not merely followed by a
    // removal.
    EXPECT_FALSE(written.contains("replace"));
}

} // namespace
