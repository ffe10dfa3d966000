/*
 * Checks the built skin images against the manifest in SkinFiles::All. Each file must load through
 * LoadSkinBitmap at its manifest size, with a double exactly twice as large. The ./image folder
 * must hold exactly the manifest files and their doubles. Per-kind tests then read single pixels
 * of the strips and tab faces. Each data-driven slot builds its rows with addFiles, one per
 * matching manifest entry, and the test body reads that row back with fetchFile, so the kinds
 * named in a _data slot decide which entries its body sees.
 */
#include "SkinBitmap.h"
#include "SkinManifest.h"

#include <QDir>
#include <QTest>

#include <algorithm>

namespace {

// Turns the manifest name, a pointer and length read as Latin-1, into the QString used as a row
// name.
QString nameOf(const SkinFile& file)
{
    // The explicit length means the name needs no terminating null.
    return QString::fromLatin1(file.name.data(), static_cast<qsizetype>(file.name.size()));
}

// The rows of a data table: one per file of the manifest of the given kind.
void addFiles(std::initializer_list<SkinKind> kinds)
{
    // The column name must match the QFETCH in fetchFile, which reads the row's manifest index
    // back.
    QTest::addColumn<int>("index");
    // The loop index stays an int because the column is int, and is cast to size_t only for the
    // array access.
    for (int i = 0; i < static_cast<int>(SkinFiles::All.size()); ++i) {
        const SkinFile& file = SkinFiles::All[static_cast<std::size_t>(i)];
        // Only entries whose kind is in the given list become rows.
        if (std::find(kinds.begin(), kinds.end(), file.kind) != kinds.end())
            QTest::newRow(qPrintable(nameOf(file))) << i;
    }
}

// Only valid inside a data-driven test body, since QFETCH reads the current row of its table.
const SkinFile& fetchFile()
{
    QFETCH(int, index);
    return SkinFiles::All[static_cast<std::size_t>(index)];
}

} // namespace

// Runs in the program folder, where the build put the skin: ./image/... Every file of
// the manifest is there with its double (name@2x.bmp) at exactly twice the size, drawn
// with the same geometry, and nothing else is.
class SkinFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyFileHasItsManifestSize_data()
    {
        // All three kinds are listed, so every manifest entry of those kinds gets a row.
        addFiles({SkinKind::AlphaStrip, SkinKind::ColorKeyed, SkinKind::Plain});
    }
    void everyFileHasItsManifestSize()
    {
        const SkinFile& file = fetchFile();
        SkinImage image;
        // QVERIFY leaves the test on failure, so the size checks only see loaded images.
        QVERIFY(LoadSkinBitmap(image, file));
        QCOMPARE(image.size(), file.size);
        // A manifest size of 40x20, for example, must give a double of 80x40.
        QCOMPARE(image.Double().size(), file.size * 2);
    }

    // Any extra or missing file in the folder fails; the relative path depends on the working
    // directory.
    void theSkinFolderHoldsOnlyManifestFiles()
    {
        QStringList expected;
        // Each entry contributes its own name and the bare file name of its double, with the
        // folder part dropped.
        for (const SkinFile& file : SkinFiles::All)
            expected << file.FileName() << QFileInfo(DoubleSizePath(file.FileName())).fileName();
        QStringList found = QDir(QStringLiteral("./image")).entryList(QDir::Files);
        // Both lists are sorted so the directory's listing order does not matter.
        expected.sort();
        found.sort();
        QCOMPARE(found, expected);
    }

    // Only alpha strips get rows here.
    void buttonStripsHoldFiveFramesOfTheButtonSize_data() { addFiles({SkinKind::AlphaStrip}); }
    void buttonStripsHoldFiveFramesOfTheButtonSize()
    {
        const SkinFile& file = fetchFile();
        SkinImage loaded;
        QVERIFY(LoadSkinBitmap(loaded, file));
        QCOMPARE(file.frames, 5);
        // The five frames sit side by side, so a 30x20 frame gives a 150x20 strip.
        QCOMPARE(loaded.size(), QSize(file.FrameSize().width() * 5, file.FrameSize().height()));
        QCOMPARE(loaded.Double().size(), loaded.size() * 2);
        // Scale 1 checks the loaded strip and scale 2 its double, with the frame size doubled to
        // match.
        for (const int scale : {1, 2}) {
            const QImage& strip = scale == 1 ? loaded : loaded.Double();
            const QSize f = file.FrameSize() * scale;
            // The mask: opaque in the middle, transparent in the corner, soft in between.
            const int m = 4 * f.width();
            // The fifth frame, starting at x = 4 * frame width, is read as the mask through its
            // blue channel, and its centre must be fully set.
            QCOMPARE(qBlue(strip.pixel(m + f.width() / 2, f.height() / 2)), 255);
            // The mask's top-left corner must be near zero.
            QVERIFY(qBlue(strip.pixel(m, 0)) < 64);
            bool soft = false;
            // Scans the first 6 * scale pixels of row `scale`, e.g. x 0 to 11 on row 2 of the
            // double, for any value strictly between 0 and 255.
            for (int x = 0; x < 6 * scale; ++x) {
                const int a = qBlue(strip.pixel(m + x, scale));
                soft = soft || (a > 0 && a < 255);
            }
            QVERIFY(soft);
            // Four states that differ from each other.
            QList<QImage> states;
            // The first four frames are copied out as separate images.
            for (int k = 0; k < 4; ++k)
                states.append(strip.copy(k * f.width(), 0, f.width(), f.height()));
            // All six pairs are compared, and a failure message names the two equal frame indices.
            for (int a = 0; a < 4; ++a)
                for (int b = a + 1; b < 4; ++b)
                    QVERIFY2(states[a] != states[b],
                             qPrintable(QStringLiteral("%1 = %2").arg(a).arg(b)));
        }
    }

    // The key colour cuts out the top corners of every frame of a colour-keyed strip.
    void colorKeyedFramesHaveKeyedCorners_data() { addFiles({SkinKind::ColorKeyed}); }
    // Frame width is the image width over file.frames, e.g. 300 / 3 = 100, so the pixels checked
    // are x 0 and 99, 100 and 199, 200 and 299 on row 0.
    void colorKeyedFramesHaveKeyedCorners()
    {
        const SkinFile& file = fetchFile();
        SkinImage loaded;
        QVERIFY(LoadSkinBitmap(loaded, file));
        for (const QImage* image : {static_cast<const QImage*>(&loaded), &loaded.Double()}) {
            const int frame = image->width() / file.frames;
            for (int k = 0; k < file.frames; ++k) {
                // The OR sets the alpha byte, so only the colour of the pixel is compared with the
                // key.
                QCOMPARE(image->pixel(k * frame, 0) | 0xFF000000u, SkinColorKey);
                QCOMPARE(image->pixel(k * frame + frame - 1, 0) | 0xFF000000u, SkinColorKey);
            }
        }
    }

    // The two tab faces are named directly. Each face holds two halves side by side: every half
    // has keyed top corners and a middle column that never equals the key.
    void tabFacesHaveKeyedEdgesAndAPlainMiddle()
    {
        for (const SkinFile& file : {SkinFiles::MainTabFace, SkinFiles::OptionsTabFace}) {
            SkinImage loaded;
            QVERIFY(LoadSkinBitmap(loaded, file));
            // The double is checked for existence before its pixels are read in the loop below.
            QVERIFY(!loaded.Double().isNull());
            for (const QImage* face : {static_cast<const QImage*>(&loaded), &loaded.Double()}) {
                const int half = face->width() / 2;
                // An even width keeps the two halves the same size.
                QCOMPARE(face->width() % 2, 0);
                // For a width of 80, half is 40: the corners checked are x 0, 39, 40 and 79, and
                // the middle columns are 20 and 60.
                for (int x0 : {0, half}) {
                    QCOMPARE(face->pixel(x0, 0) | 0xFF000000u, SkinColorKey);
                    QCOMPARE(face->pixel(x0 + half - 1, 0) | 0xFF000000u, SkinColorKey);
                    for (int y = 0; y < face->height(); ++y)
                        QVERIFY(face->pixel(x0 + half / 2, y) != SkinColorKey);
                }
            }
        }
    }
};

// QTEST_MAIN supplies main, which creates the application and runs each private slot in turn.
QTEST_MAIN(SkinFilesTest)
#include "SkinFilesTest.moc"
