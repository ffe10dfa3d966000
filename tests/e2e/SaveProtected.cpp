// tabloria-test-save-protected SOURCE TARGET FILTER PASSWORD-FILE: the office opens
// SOURCE and saves it as TARGET through the export filter FILTER, protected by the
// password on the first line of PASSWORD-FILE (UTF-8). The end-to-end tests make their locked
// workbooks with it; an office of its own, on a profile of its own, does the work.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include <cstdio>

using namespace com::sun::star;
using com::sun::star::uno::Reference;

namespace {

// Copies the UTF-16 code units as they are, since sal_Unicode is also 16 bits; the length counts
// code units, not characters.
rtl::OUString ou(const QString& text)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()),
                         static_cast<sal_Int32>(text.size()));
}

// The name goes through createFromAscii, so only ASCII names such as "FilterName" belong here.
beans::PropertyValue property(const char* name, const uno::Any& value)
{
    beans::PropertyValue p;
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

QString url(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name plus four arguments; anything else exits with 2.
    if (args.size() != 5) {
        std::fputs("usage: tabloria-test-save-protected SOURCE TARGET FILTER PASSWORD-FILE\n",
                   stderr);
        return 2;
    }
    QFile file(args[4]);
    // An unreadable password file also exits with 2, without a message.
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    // Only the first line counts, with every '\n' removed; an empty file gives an empty password.
    const QString password = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n'));

    const QString folder = QStringLiteral("/usr/lib/libreoffice/program");
    // profile is declared before office, so the office process object is destroyed first and the
    // profile folder is removed only afterwards.
    QTemporaryDir profile;
    // The process id in the pipe name keeps two runs at once from reaching each other's office.
    const QString pipe =
        QStringLiteral("tabloria-fixture-%1").arg(QCoreApplication::applicationPid());
    QProcess office;
    // A lambda, so the retry loop below can start the same office again with the same profile and
    // pipe.
    const auto start = [&] {
        office.start(folder + QStringLiteral("/soffice.bin"),
                     {QStringLiteral("-env:UserInstallation=") + url(profile.path()),
                      QStringLiteral("--headless"), QStringLiteral("--invisible"),
                      QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                      QStringLiteral("--nodefault"),
                      QStringLiteral("--accept=pipe,name=%1;urp;").arg(pipe)});
    };
    start();
    // Stays 1 unless every step up to the close succeeds.
    int status = 1;
    try {
        // Lets the local UNO environment know the office API types, so interfaces such as
        // XDesktop2 can cross the bridge.
        rtl::Bootstrap::set(rtl::OUString("URE_MORE_TYPES"),
                            ou(url(folder) + QStringLiteral("/types/offapi.rdb")));
        const Reference<uno::XComponentContext> local =
            cppu::defaultBootstrap_InitialComponentContext(
                ou(url(folder) + QStringLiteral("/unorc")));
        const Reference<bridge::XUnoUrlResolver> resolver = bridge::UnoUrlResolver::create(local);
        Reference<uno::XComponentContext> remote;
        // Retries every 100 ms; once attempt passes 600, about a minute in, the last error is
        // thrown and reported below.
        for (int attempt = 0; !remote.is(); ++attempt) {
            try {
                remote.set(resolver->resolve(
                               ou(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext")
                                      .arg(pipe))),
                           uno::UNO_QUERY_THROW);
            } catch (const uno::Exception&) {
                if (attempt > 600)
                    throw;
                // An office on a new profile sets it up and asks to be started again.
                if (office.waitForFinished(0) || office.state() == QProcess::NotRunning)
                    start();
                QThread::msleep(100);
            }
        }
        const Reference<frame::XDesktop2> desktop = frame::Desktop::create(remote);
        const beans::PropertyValue hidden = property("Hidden", uno::Any(true));
        const uno::Sequence<beans::PropertyValue> load(&hidden, 1);
        const Reference<lang::XComponent> document =
            desktop->loadComponentFromURL(ou(url(args[1])), "_blank", 0, load);
        const beans::PropertyValue saving[] = {property("FilterName", uno::Any(ou(args[3]))),
                                               property("Password", uno::Any(ou(password)))};
        const uno::Sequence<beans::PropertyValue> save(saving, 2);
        // storeToURL writes the copy through the filter with the password, and the loaded document
        // itself stays open until the close below.
        Reference<frame::XStorable>(document, uno::UNO_QUERY_THROW)
            ->storeToURL(ou(url(args[2])), save);
        Reference<util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
        // A failing terminate is ignored: the file is already saved, so the run still counts as a
        // success.
        try {
            desktop->terminate();
        } catch (const uno::Exception&) {
        }
        status = 0;
    } catch (const uno::Exception& e) {
        std::fprintf(stderr, "tabloria-test-save-protected: %s\n",
                     rtl::OUStringToOString(e.Message, RTL_TEXTENCODING_UTF8).getStr());
    }
    // Gives the office 30 seconds to exit on its own, kills it otherwise, then waits so that the
    // process is reaped before main returns.
    if (!office.waitForFinished(30000))
        office.kill();
    office.waitForFinished();
    return status;
}
