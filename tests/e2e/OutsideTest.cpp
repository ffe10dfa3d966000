// Files from strangers through tabloria-convert, the real office, CUPS and
// Ghostscript, while a listener on 127.0.0.1 waits for any request they would make.
#include "E2eSupport.h"
#include "OutsideFiles.h"
#include "PosixProcessRunner.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString Program = QStringLiteral(TABLORIA_CONVERT);
const QString Shared = QStringLiteral("tabloria-convert: LibreOffice runs without");

class OutsideTest : public E2eTest
{
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(listener.listening());
        files = makeOutsideFiles(scratch.path(), listener.baseUrl());
        out = scratch.file(QStringLiteral("out"));
        QDir().mkpath(out);
    }

    ProcessOutcome convert(const QStringList& inputs,
                           std::vector<std::pair<QString, std::optional<QString>>> environment = {})
    {
        PosixProcessRunner runner;
        ProcessRequest request;
        request.arguments = QStringList{Program, QStringLiteral("-o"), out} + inputs;
        request.environment = std::move(environment);
        request.timeout = std::chrono::minutes(8);
        return runner.RunAndWait(request);
    }

    // Each input became its PDF, and no PDF holds a word of the local files. The
    // office may set a picture's text glyph by glyph, and a small picture may show
    // only its first glyphs: the text is searched without its spaces, for the
    // token's start.
    void expectConvertedWithoutLeaks(const QStringList& inputs, const QString& output)
    {
        for (const QString& input : inputs) {
            SCOPED_TRACE(input.toStdString());
            const QString pdf = out + QLatin1Char('/') + QFileInfo(input).completeBaseName() +
                                QStringLiteral(".pdf");
            EXPECT_TRUE(output.contains(QStringLiteral("converted: ") + pdf))
                << output.toStdString();
            const CommandOutput text =
                runTool({QStringLiteral("pdftotext"), pdf, QStringLiteral("-")});
            EXPECT_EQ(text.exitCode, 0);
            QString glyphs = text.output;
            glyphs.remove(QRegularExpression(QStringLiteral("\\s")));
            EXPECT_FALSE(glyphs.contains(files.token.left(5))) << text.output.toStdString();
        }
    }

    ScratchFolder scratch;
    RequestListener listener;
    OutsideFiles files;
    QString out;
};

TEST_F(OutsideTest, NoRequestLeavesNoLocalFileLeaksAndNoMacroRuns)
{
    const QStringList inputs = files.documents + QStringList{files.macroDocument};
    const ProcessOutcome run = convert(inputs);
    const QString output = QString::fromUtf8(run.output);
    EXPECT_TRUE(run.succeeded()) << output.toStdString();
    expectConvertedWithoutLeaks(inputs, output);
    EXPECT_EQ(listener.requests(), QStringList());
    // Neither opening, printing nor closing ran a macro.
    EXPECT_EQ(QDir(files.markFolder).entryList(QDir::Files), QStringList());
    EXPECT_FALSE(output.contains(Shared)) << output.toStdString();
    // The documents still show what they carry themselves.
    EXPECT_TRUE(runTool({QStringLiteral("pdftotext"),
                         out + QStringLiteral("/workbook external.pdf"), QStringLiteral("-")})
                    .output.contains(QStringLiteral("cached external value")));
}

// The RTF import of the office on Debian 12 (LibreOffice 7.4) loads the picture an
// INCLUDEPICTURE field names whatever the settings say; behind the wall around the
// files a local one is not there to load. The picture lies where a user would keep
// it: in the scratch folder under /tmp.
TEST_F(OutsideTest, ALocalPictureThatAFieldNamesStaysOut)
{
    ASSERT_TRUE(files.secretFolder.startsWith(QStringLiteral("/tmp/")));
    const ProcessOutcome run = convert({files.localPictureDocument});
    EXPECT_TRUE(run.succeeded()) << run.output.toStdString();
    expectConvertedWithoutLeaks({files.localPictureDocument}, QString::fromUtf8(run.output));

    // Without the walls the same file brings the picture's text into its PDF. The
    // office loads the picture while it lays the document out and does not always
    // have it in time for the print: a few tries show it.
    bool leaked = false;
    for (int attempt = 0; attempt < 4 && !leaked; ++attempt) {
        const ProcessOutcome unwalled =
            convert({QStringLiteral("--overwrite"), files.localPictureDocument},
                    {{QStringLiteral("TABLORIA_OFFICE_NETWORK"), QStringLiteral("shared")}});
        ASSERT_TRUE(unwalled.succeeded()) << unwalled.output.toStdString();
        QString glyphs =
            runTool({QStringLiteral("pdftotext"), out + QStringLiteral("/rtf local picture.pdf"),
                     QStringLiteral("-")})
                .output;
        glyphs.remove(QRegularExpression(QStringLiteral("\\s")));
        leaked = glyphs.contains(files.token.left(5));
    }
    EXPECT_TRUE(leaked);
}

TEST_F(OutsideTest, WithoutANetworkOfItsOwnTheSettingsHoldAndTheRunSaysSoOnce)
{
    QStringList inputs;
    for (const QString& input : files.documents)
        if (input.contains(QStringLiteral("picture")) || input.contains(QStringLiteral("web ")))
            inputs.append(input);
    ASSERT_GE(inputs.size(), 4);
    const ProcessOutcome run =
        convert(inputs, {{QStringLiteral("TABLORIA_OFFICE_NETWORK"), QStringLiteral("shared")}});
    const QString output = QString::fromUtf8(run.output);
    EXPECT_TRUE(run.succeeded()) << output.toStdString();
    expectConvertedWithoutLeaks(inputs, output);
    EXPECT_EQ(output.count(Shared), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(Shared + QStringLiteral(" a network or a view of the files of its "
                                                        "own (TABLORIA_OFFICE_NETWORK=shared)")))
        << output.toStdString();
    EXPECT_EQ(listener.requests(), QStringList());
}

} // namespace
