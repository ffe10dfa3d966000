/*
 * Locates an installed LibreOffice, reads its version, and builds and writes the configuration
 * items that a private profile of it should carry. Each ProfileSetting becomes one single-line
 * registry item through settingItem. WriteProfileSettings merges those lines into the profile's
 * registrymodifications.xcu, first dropping any item with the same path and name, so the file
 * holds one item per setting. WarmStartSettings depends on LibreOfficeVersion, which reads the
 * version from the folder that LibreOfficeProgramFolder finds; ClosedDocumentSettings takes no
 * input.
 */
#include "LibreOffice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// toHtmlEscaped turns &, <, > and double quotes into entities, so one escaped string can stand
// both inside an attribute and as element text.
QString xmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The item is built on one line because WriteProfileSettings compares these exact strings with the
// file's text and removes items line by line. Example: {"/a/b", "X", "1"} gives <item
// oor:path="/a/b"><prop oor:name="X" oor:op="fuse"><value>1</value></prop></item>.
QString settingItem(const ProfileSetting& setting)
{
    // With remove set, the value is ignored, and a node with op remove names the set member to
    // take away.
    if (setting.remove)
        return QStringLiteral(
                   "<item oor:path=\"%1\"><node oor:name=\"%2\" oor:op=\"remove\"/></item>")
            .arg(xmlEscaped(setting.path), xmlEscaped(setting.name));
    return QStringLiteral("<item oor:path=\"%1\"><prop oor:name=\"%2\" "
                          "oor:op=\"fuse\"><value>%3</value></prop></item>")
        .arg(xmlEscaped(setting.path), xmlEscaped(setting.name), xmlEscaped(setting.value));
}

// WriteProfileSettings starts from this empty item list when no readable file holds RegistryEnd.
// New items are always inserted just before RegistryEnd.
const QString RegistryHeader =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                   "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                   "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n");
const QString RegistryEnd = QStringLiteral("</oor:items>");

} // namespace

// Falls back to ~/.cache when Qt reports no writable cache location, so the result is never empty.
QString DefaultLibreOfficeProfile()
{
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return cache + QStringLiteral("/tabloria/lo-profile");
}

Result<QString> LibreOfficeProgramFolder(const QString& program, const QString& package)
{
    // A program containing a slash is taken as a path and accepted only if it is executable. A
    // bare name is searched for in PATH.
    const QString found = program.contains(QLatin1Char('/'))
                              ? (QFileInfo(program).isExecutable() ? program : QString())
                              : QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return Status::failure(
            QStringLiteral("LibreOffice (%1) is not installed. Install the %2 package.")
                .arg(program, package));
    // canonicalFilePath resolves links before the folder is taken, so a PATH entry that links into
    // the installation leads to the office's real program folder.
    return QFileInfo(QFileInfo(found).canonicalFilePath()).absolutePath();
}

QString LibreOfficeVersion(const QString& programFolder)
{
    // main.xcd is read from share/registry one level above the program folder. An unreadable file
    // gives an empty string, and so does a file without the pattern, because captured(1) of a
    // failed match is empty.
    QFile main(programFolder + QStringLiteral("/../share/registry/main.xcd"));
    if (!main.open(QIODevice::ReadOnly))
        return {};
    // Captures the text of the first ooSetupVersion value, up to the next '<'. Whitespace is
    // allowed between the prop's closing bracket and <value>.
    static const QRegularExpression version(
        QStringLiteral("oor:name=\"ooSetupVersion\">\\s*<value>([^<]+)</value>"));
    return version.match(QString::fromUtf8(main.readAll())).captured(1);
}

std::vector<ProfileSetting> WarmStartSettings(const QString& version)
{
    // Without a version no setting is made, so an empty ooSetupLastVersion is never written.
    if (version.isEmpty())
        return {};
    return {{QStringLiteral("/org.openoffice.Setup/Product"), QStringLiteral("ooSetupLastVersion"),
             version}};
}

// The list is built in a fixed order: scripting values, link-update and recalculation values, the
// VBA import settings, then removals of eight content providers. Only the provider entries carry
// remove, so WriteProfileSettings deletes those set members and fuses every other value.
std::vector<ProfileSetting> ClosedDocumentSettings()
{
    const QString scripting = QStringLiteral("/org.openoffice.Office.Common/Security/Scripting");
    std::vector<ProfileSetting> settings = {
        // Macros: never, whatever the document or its location claims.
        {scripting, QStringLiteral("MacroSecurityLevel"), QStringLiteral("3")},
        {scripting, QStringLiteral("DisableMacrosExecution"), QStringLiteral("true")},
        {scripting, QStringLiteral("OfficeBasic"), QStringLiteral("0")},
        {scripting, QStringLiteral("SecureURL"), QString()},
        {scripting, QStringLiteral("CheckDocumentEvents"), QStringLiteral("true")},
        {scripting, QStringLiteral("ExecutePlugins"), QStringLiteral("false")},
        // Linked pictures and other content a document only names.
        {scripting, QStringLiteral("BlockUntrustedRefererLinks"), QStringLiteral("true")},
        {QStringLiteral("/org.openoffice.Office.Common/Misc"), QStringLiteral("PluginsEnabled"),
         QStringLiteral("false")},
        {QStringLiteral("/org.openoffice.Office.Java/VirtualMachine"), QStringLiteral("Enable"),
         QStringLiteral("false")},
        // Links (DDE, OLE, sections, other workbooks, web services): never updated.
        // Calc counts 0 always, 1 never, 2 on request; Writer 0 never, 1 on request.
        {QStringLiteral("/org.openoffice.Office.Calc/Content/Update"), QStringLiteral("Link"),
         QStringLiteral("1")},
        {QStringLiteral("/org.openoffice.Office.Writer/Content/Update"), QStringLiteral("Link"),
         QStringLiteral("0")},
        // A workbook's formulas keep the results it was saved with (1: never recalculated).
        {QStringLiteral("/org.openoffice.Office.Calc/Formula/Load"),
         QStringLiteral("OOXMLRecalcMode"), QStringLiteral("1")},
        {QStringLiteral("/org.openoffice.Office.Calc/Formula/Load"),
         QStringLiteral("ODFRecalcMode"), QStringLiteral("1")},
    };
    // The macros of Excel, Word and PowerPoint files are not even read.
    for (const char* application : {"Calc", "Writer", "Impress"}) {
        // Example: "Writer" gives /org.openoffice.Office.Writer/Filter/Import/VBA.
        const QString path = QStringLiteral("/org.openoffice.Office.%1/Filter/Import/VBA")
                                 .arg(QLatin1String(application));
        settings.push_back({path, QStringLiteral("Load"), QStringLiteral("false")});
        // Impress gets only Load. Calc and Writer also get Executable false, so this loop adds
        // five items.
        if (qstrcmp(application, "Impress") != 0)
            settings.push_back({path, QStringLiteral("Executable"), QStringLiteral("false")});
    }
    // The content providers that reach other machines: WebDAV for http, https and
    // webdav URLs, FTP, CMIS. What is left reads the document's own package and
    // local files only.
    // The path is written as the office writes it back, so that it is found again.
    const QString providers = QStringLiteral(
        "/org.openoffice.ucb.Configuration/ContentProviders/"
        "org.openoffice.ucb.Configuration:ContentProvidersDataPrimaryKeys['Local']/SecondaryKeys/"
        "org.openoffice.ucb.Configuration:ContentProvidersDataSecondaryKeys['Office']/"
        "ProviderData");
    // Each provider is a set member to remove, not a value to set, so its value stays empty.
    for (const char* provider : {"Provider3", "Provider4", "Provider4a", "Provider12",
                                 "Provider12a", "Provider12b", "Provider6", "Provider43"})
        settings.push_back({providers, QLatin1String(provider), QString(), true});
    return settings;
}

Status WriteProfileSettings(const QString& profileFolder,
                            const std::vector<ProfileSetting>& settings)
{
    // An empty list returns success without creating the folder or touching the file.
    if (settings.empty())
        return {};
    const QString user = profileFolder + QStringLiteral("/user");
    // mkpath also creates profileFolder itself when it is missing, and it succeeds when the folder
    // already exists.
    if (!QDir().mkpath(user))
        return Status::failure(
            QStringLiteral("the LibreOffice profile %1 cannot be created").arg(user));
    const QString path = user + QStringLiteral("/registrymodifications.xcu");

    QString text;
    QFile existing(path);
    // A missing or unreadable file leaves text empty, and the next test turns that into a fresh
    // document.
    if (existing.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(existing.readAll());
    // Existing text without RegistryEnd is discarded entirely, so only the settings written now
    // remain in the file.
    if (!text.contains(RegistryEnd))
        text = RegistryHeader + RegistryEnd + QLatin1Char('\n');

    bool changed = false;
    for (const ProfileSetting& setting : settings) {
        const QString wanted = settingItem(setting);
        // An identical item that is already present is kept. If every item matches, changed stays
        // false and the file is not rewritten.
        if (text.contains(wanted))
            continue;
        // Any other value LibreOffice wrote for this setting goes.
        const QRegularExpression other(
            QStringLiteral("<item oor:path=\"%1\"><(?:prop|node) oor:name=\"%2\"[^\n]*?</item>\n?")
                .arg(QRegularExpression::escape(xmlEscaped(setting.path)),
                     QRegularExpression::escape(xmlEscaped(setting.name))));
        // The pattern matches an item for the same path and name, whether prop or node, up to the
        // first </item> on its line, together with its line break. Path and name are escaped the
        // way settingItem escapes them, then regex-escaped. Because both forms match, a removal
        // replaces an earlier fused value and the other way round. Within one call, a later
        // setting with the same path and name therefore replaces an earlier one.
        text.remove(other);
        // The check above ensured RegistryEnd was present, and each new item goes just before its
        // last occurrence.
        text.insert(text.lastIndexOf(RegistryEnd), wanted + QLatin1Char('\n'));
        changed = true;
    }
    if (!changed)
        return {};
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves the old settings file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return Status::failure(QStringLiteral("the LibreOffice settings %1 cannot be written: %2")
                                   .arg(path, file.errorString()));
    return {};
}
