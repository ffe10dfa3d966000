/*
 * Tests the skinned controls with Qt Test: the vertical gradient fill, skin bitmap loading with
 * its double-size companion, off-screen CMemDC painting, alpha-masked CAlphaButton strips and
 * their states, CBmpProgCtrl fill widths, CXPTabCtrl drawing and invalidation, CHeaderCtrlEx
 * dividers, and the CListCtrlEx file-drop rules. Helpers write solid-colour BMP strips into
 * temporary directories. Each test then checks pixels from grabbed widgets or painted images.
 * Owner paints buttons onto its own background so transparency can be seen, RecordingTabs logs
 * invalidated areas, and MessageLog collects the window messages posted by the list. Tests that
 * change the current directory restore it, and cleanup resets MessageBoxes after each test so no
 * canned answers or shown boxes carry over.
 */
#include "CAlphaButton.h"
#include "CBmpProgCtrl.h"
#include "CHeaderCtrlEx.h"
#include "CListCtrlEx.h"
#include "CMemDC.h"
#include "CXPTabCtrl.h"
#include "MessageBoxes.h"
#include "SkinBitmap.h"
#include "WindowMessages.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Frame colours for the four button states, in the order solidStrip lays the frames out; button
// tests compare centre pixels against them.
const QColor kNormal(200, 0, 0), kHover(0, 200, 0), kPressed(0, 0, 200), kDisabled(200, 200, 0);
// Background Owner paints first, so any pixel a button leaves transparent shows this colour.
const QColor kParent(10, 20, 30);

// Creates any subdirectory named in the file name (the header test uses "image/..."), and drops
// alpha by converting to RGB888 before saving; the path is returned whether or not the save
// succeeded.
QString writeBmp(const QTemporaryDir& dir, const QString& name, const QImage& image)
{
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    image.convertToFormat(QImage::Format_RGB888).save(path, "BMP");
    return path;
}

// A strip of solid frames in four colours and an all-opaque mask.
QImage solidStrip(int frameWidth, int height, int extraColumns = 0)
{
    // Five frames plus extra columns: 129-wide frames with 2 extra give 647 columns, the extra
    // ones staying black from the fill.
    QImage strip(frameWidth * 5 + extraColumns, height, QImage::Format_RGB32);
    strip.fill(Qt::black);
    QPainter p(&strip);
    const QColor colours[] = {kNormal, kHover, kPressed, kDisabled, Qt::white};
    for (int k = 0; k < 5; ++k)
        p.fillRect(QRect(k * frameWidth, 0, frameWidth, height), colours[k]);
    return strip;
}

// The owner of bitmap buttons: paints itself and hands its picture to the buttons.
class Owner final : public QWidget
{
public:
    // Buttons painted by paintEvent; they are children of the Owner, which the list does not own.
    QList<CAlphaButton*> buttons;

protected:
    // Fills the whole widget with kParent, then has each listed button draw into this same painter
    // at its own geometry, so buttons are composed over the parent's picture.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), kParent);
        for (CAlphaButton* b : buttons)
            b->DrawButton(p, 0, b->geometry(), false);
    }
};

// Grabs the widget and reads its middle pixel, e.g. (10, 5) for a 20x10 button, well inside any
// frame.
QColor centre(QWidget& w)
{
    const QImage shot = w.grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

// Records each area passed to InvalidateTabArea, in call order, and still forwards it so
// repainting behaves as in the base control.
class RecordingTabs final : public CXPTabCtrl
{
public:
    QList<QRect> invalidated;

protected:
    void InvalidateTabArea(const QRect& area) override
    {
        invalidated.append(area);
        CXPTabCtrl::InvalidateTabArea(area);
    }
};

// Drop events that a test makes are not delivered through the application (only a
// real drag is), so the test hands them to the list's handler itself.
class DropTarget final : public CListCtrlEx
{
public:
    using CListCtrlEx::dragEnterEvent;
    using CListCtrlEx::dropEvent;
};

// Stands in as a list's notifyWindow: each WindowMessageEvent it receives has its message
// appended, and all other events go to QObject.
class MessageLog final : public QObject
{
public:
    QList<UINT> received;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == WindowMessageEvent::eventType()) {
            received.append(static_cast<WindowMessageEvent*>(e)->message);
            // Marks the message event as handled so it goes no further.
            return true;
        }
        return QObject::event(e);
    }
};

} // namespace

// Each private slot is a test function; a slot ending in _data supplies the rows for the slot of
// the same name.
class ControlsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, so boxes recorded or answers queued in one test never reach
    // the next.
    void cleanup() { MessageBoxes::Reset(); }

    // Rows pair a gradient height with the expected colours of its top and bottom rows; a 1-pixel
    // gradient has a single colour.
    void gradientRows_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("last");
        QTest::newRow("1 pixel") << 1 << QColor(219, 236, 254) << QColor(219, 236, 254);
        QTest::newRow("100 pixels") << 100 << QColor(247, 251, 254) << QColor(219, 235, 254);
        QTest::newRow("164 pixels") << 164 << QColor(247, 251, 254) << QColor(218, 235, 253);
    }
    void gradientRows()
    {
        QFETCH(int, height);
        QFETCH(QColor, first);
        QFETCH(QColor, last);
        // Two rows taller than the gradient, so row 0 and row height+1 stay black and show the
        // fill keeps to rows 1..height.
        QImage image(20, height + 2, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            QPainter p(&image);
            FillVerticalGradient(p, QRect(2, 1, 10, height));
        }
        // QRect(2, 1, 10, height) has right() 11 and bottom() height, so these are its first and
        // last pixels.
        QCOMPARE(image.pixelColor(2, 1), first);
        QCOMPARE(image.pixelColor(11, height), last);
        QCOMPARE(image.pixelColor(12, 1), QColor(Qt::black)); // the right end is left out
        QCOMPARE(image.pixelColor(5, 0), QColor(Qt::black));
        QCOMPARE(image.pixelColor(5, height + 1), QColor(Qt::black));
    }

    // A zero-height rectangle and an inverted one (top 5, bottom 2) must both leave the image
    // untouched.
    void gradientDrawsNothingOnAnEmptyRectangle()
    {
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::black);
        const QImage before = image;
        QPainter p(&image);
        FillVerticalGradient(p, QRect(0, 5, 10, 0));
        FillVerticalGradient(p, QRect(QPoint(0, 5), QPoint(9, 2)));
        // Ends the painter before comparing, so all painting has reached the image.
        p.end();
        QCOMPARE(image, before);
    }

    void loadingReplacesOrKeepsThePicture()
    {
        QTemporaryDir dir;
        const QString red = writeBmp(dir, QStringLiteral("red.bmp"), solidStrip(2, 2));
        SkinImage target;
        QVERIFY(!LoadSkinBitmap(target, dir.filePath(QStringLiteral("missing.bmp"))));
        QVERIFY(target.isNull());
        QVERIFY(LoadSkinBitmap(target, red));
        QCOMPARE(target.size(), QSize(10, 2));
        QVERIFY(!LoadSkinBitmap(target, dir.filePath(QStringLiteral("missing.bmp"))));
        QCOMPARE(target.size(), QSize(10, 2));
        // Relative skin paths are looked up in the current directory.
        const QString before = QDir::currentPath();
        // Switched only for the relative load and restored straight after, so later tests see the
        // original directory.
        QDir::setCurrent(dir.path());
        QVERIFY(LoadSkinBitmap(target, QStringLiteral("./red.bmp")));
        QDir::setCurrent(before);

        // The double beside a file comes with it when it is exactly twice the size; one of
        // any other size would not fit the slices, and the picture goes without.
        QVERIFY(target.Double().isNull());
        // Five 4-pixel frames give 20x4, exactly twice 10x2, so the double is taken; the 15x4
        // written next is not, and reloading then leaves Double() null even though a double was
        // loaded before.
        writeBmp(dir, QStringLiteral("red@2x.bmp"), solidStrip(4, 4));
        QVERIFY(LoadSkinBitmap(target, red));
        QCOMPARE(target.Double().size(), QSize(20, 4));
        // The double carries a device pixel ratio of 2, so it covers the same logical area as the
        // single picture.
        QCOMPARE(target.Double().devicePixelRatio(), 2.0);
        writeBmp(dir, QStringLiteral("red@2x.bmp"), solidStrip(3, 4));
        QVERIFY(LoadSkinBitmap(target, red));
        QVERIFY(target.Double().isNull());
    }

    // On a device with two pixels per coordinate the copies take the double's pixels,
    // 1:1 and unsmoothed; on an ordinary one the picture's own. A CMemDC on such a device
    // is as fine as it is.
    void copiesTakeTheDoubleOnFinerDevices()
    {
        // A red 4x2 single and a blue 8x4 double with one green corner pixel, used to see which
        // pixels reach the screen and whether they are smoothed.
        QImage single(4, 2, QImage::Format_RGB32);
        single.fill(Qt::red);
        QImage twice(8, 4, QImage::Format_RGB32);
        twice.fill(Qt::blue);
        twice.setPixel(7, 3, qRgb(0, 255, 0));
        SkinImage picture(single);
        QVERIFY(picture.SetDouble(twice));
        for (const qreal ratio : {1.0, 2.0}) {
            // Physical size is the logical 8x4 times the ratio, so at ratio 2 the screen is 16x8.
            QImage screen(static_cast<int>(8 * ratio), static_cast<int>(4 * ratio),
                          QImage::Format_ARGB32_Premultiplied);
            screen.setDevicePixelRatio(ratio);
            screen.fill(Qt::white);
            QPainter target(&screen);
            {
                CMemDC dc(QRect(0, 0, 8, 4), &target);
                // The logical destination (2, 1) is physical (4, 2) at ratio 2; the double's pixel
                // (7, 3) then lands at (11, 5), which is where the green check looks.
                StretchCopy(dc, QRect(2, 1, 4, 2), picture, QRect(0, 0, 4, 2));
            }
            target.end();
            const QColor expected = ratio == 1.0 ? QColor(Qt::red) : QColor(Qt::blue);
            QCOMPARE(screen.pixelColor(static_cast<int>(2 * ratio), static_cast<int>(ratio)),
                     expected);
            if (ratio == 2.0) {
                QCOMPARE(screen.pixelColor(11, 5), QColor(Qt::green)); // the double's last pixel
                QCOMPARE(screen.pixelColor(10, 5), QColor(Qt::blue));
            }
            // Pixel (0, 0) lies in the CMemDC area but outside the copied rectangle; it comes out
            // transparent, not the white fill, so the buffer's whole area replaces what lay
            // beneath.
            QCOMPARE(screen.pixelColor(0, 0), QColor(Qt::transparent));
        }
    }

    // Drawing into CMemDC stays in its buffer until the object is destroyed, and only its own 4x4
    // area is copied, leaving (5, 5) white.
    void memDcCopiesOnceAtTheEnd()
    {
        QImage screen(8, 8, QImage::Format_ARGB32_Premultiplied);
        screen.fill(Qt::white);
        QPainter target(&screen);
        {
            CMemDC dc(QRect(0, 0, 4, 4), &target);
            dc.fillRect(QRect(0, 0, 4, 4), Qt::blue);
            QCOMPARE(screen.pixelColor(1, 1), QColor(Qt::white));
        }
        target.end();
        QCOMPARE(screen.pixelColor(1, 1), QColor(Qt::blue));
        QCOMPARE(screen.pixelColor(5, 5), QColor(Qt::white));
    }

    // 645 is exactly five 129-pixel frames; 647 leaves two columns over and must still give
    // 129-pixel frames.
    void stripsCutIntoFiveFrames_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("645 pixels") << 645;
        QTest::newRow("647 pixels, two columns left over") << 647;
    }
    void stripsCutIntoFiveFrames()
    {
        QFETCH(int, width);
        QTemporaryDir dir;
        CAlphaButton button;
        QVERIFY(button.LoadStrip(
            writeBmp(dir, QStringLiteral("s.bmp"), solidStrip(129, 28, width - 645))));
        QCOMPARE(button.FrameSize(), QSize(129, 28));
        // A missing file makes LoadStrip return false.
        QVERIFY(!button.LoadStrip(dir.filePath(QStringLiteral("none.bmp"))));
    }

    // Three-pixel frames in a 15x1 strip; columns 12..14 are the fifth frame, the mask, with
    // values 0, 255 and 128 over a white frame 0.
    void maskPremultipliesTheFrames()
    {
        QTemporaryDir dir;
        QImage strip(5 * 3, 1, QImage::Format_RGB32);
        strip.fill(Qt::white);
        strip.setPixel(12, 0, qRgb(0, 0, 0));   // transparent
        strip.setPixel(13, 0, qRgb(0, 0, 255)); // opaque
        strip.setPixel(14, 0, qRgb(0, 0, 128)); // half
        Owner owner;
        auto* button = new CAlphaButton(&owner);
        owner.buttons.append(button);
        QVERIFY(button->LoadStrip(writeBmp(dir, QStringLiteral("m.bmp"), strip)));
        button->setGeometry(2, 2, 3, 1);
        owner.resize(10, 10);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // Polls through the event loop until the button reports its frames prepared.
        QTRY_VERIFY(button->framesReady == 1);
        const QImage& frame = button->Frame(0);
        // A transparent pixel premultiplies to zero in every channel.
        QCOMPARE(frame.pixel(0, 0), 0u);
        QCOMPARE(frame.pixel(1, 0), 0xFFFFFFFFu);
        // Half alpha premultiplies white to 255*128/255 = 128 in each colour channel.
        QCOMPARE(frame.pixel(2, 0), qRgba(128, 128, 128, 128));
        // Over the parent: the transparent pixel shows the parent, the opaque one the frame.
        const QImage shot = owner.grab().toImage();
        // The button sits at (2, 2), so owner x 2 is frame column 0 (transparent) and x 3 is
        // column 1 (opaque white).
        QCOMPARE(shot.pixelColor(2, 2), kParent);
        QCOMPARE(shot.pixelColor(3, 2), QColor(Qt::white));
    }

    void buttonShowsItsFourStates()
    {
        QTemporaryDir dir;
        Owner owner;
        auto* button = new CAlphaButton(&owner);
        owner.buttons.append(button);
        QVERIFY(button->LoadStrip(writeBmp(dir, QStringLiteral("b.bmp"), solidStrip(20, 10))));
        button->setGeometry(10, 10, 20, 10);
        owner.resize(60, 40);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QCOMPARE(centre(*button), kNormal);

        // Moving inside sets both hover and tracking to 1 and selects the hover frame.
        QTest::mouseMove(button, QPoint(5, 5));
        QTRY_COMPARE(button->hover, 1);
        QCOMPARE(button->tracking, 1);
        QCOMPARE(centre(*button), kHover);

        // Pressing with the mouse inside shows the pressed frame; releasing there returns to the
        // hover frame, not normal.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(centre(*button), kPressed);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(centre(*button), kHover);

        // Leaving resets the tracking, so the next entry tracks again.
        QEvent leave(QEvent::Leave);
        // Sent straight to the button, so it does not depend on where the test's cursor actually
        // is.
        QCoreApplication::sendEvent(button, &leave);
        QCOMPARE(button->hover, 0);
        QCOMPARE(button->tracking, 0);
        QCOMPARE(centre(*button), kNormal);

        // Pushed with the space bar while the mouse is elsewhere: still the normal frame.
        button->setFocus();
        // The button is down but not hovered, so the pressed frame needs the mouse over it as
        // well.
        QTest::keyPress(button, Qt::Key_Space);
        QVERIFY(button->isDown());
        QCOMPARE(centre(*button), kNormal);
        QTest::keyRelease(button, Qt::Key_Space);

        // Disabled wins over everything: even with hover forced to 1 the disabled frame shows.
        button->setEnabled(false);
        QCOMPARE(centre(*button), kDisabled);
        button->hover = 1;
        QCOMPARE(centre(*button), kDisabled);
    }

    void hiddenOrUnloadedButtonsDrawNothing()
    {
        QTemporaryDir dir;
        QImage picture(40, 20, QImage::Format_ARGB32_Premultiplied);
        picture.fill(kParent);
        const QImage before = picture;
        // The host is shown, so hide() leaves the loaded button explicitly hidden; the other
        // button is visible but has no strip.
        QWidget host;
        CAlphaButton unloaded(&host);
        CAlphaButton hidden(&host);
        QVERIFY(hidden.LoadStrip(writeBmp(dir, QStringLiteral("h.bmp"), solidStrip(20, 10))));
        host.show();
        hidden.hide();
        QPainter p(&picture);
        hidden.DrawButton(p, 0, QRect(0, 0, 20, 10), false);
        unloaded.DrawButton(p, 0, QRect(0, 0, 20, 10), false);
        p.end();
        QCOMPARE(picture, before);
    }

    // Expected fill is width*position/range rounded down: 100*1/3 = 33 and 309*1/7 = 44.
    void progressFills_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("filled");
        QTest::newRow("1 of 3 on 300") << 1 << 3 << 300 << 100;
        QTest::newRow("2 of 3 on 300") << 2 << 3 << 300 << 200;
        QTest::newRow("1 of 3 on 100") << 1 << 3 << 100 << 33;
        QTest::newRow("1 of 7 on 309") << 1 << 7 << 309 << 44;
        QTest::newRow("3 of 3, full") << 3 << 3 << 300 << 300;
        QTest::newRow("0 of 3, empty") << 0 << 3 << 300 << 0;
    }
    void progressFills()
    {
        QFETCH(int, position);
        QFETCH(int, range);
        QFETCH(int, width);
        QFETCH(int, filled);
        CBmpProgCtrl bar;
        // The background picture is smaller than the control; the bar picture is exactly as wide
        // as the control.
        bar.backgroundBitmap = QImage(10, 4, QImage::Format_RGB32);
        bar.backgroundBitmap.fill(Qt::white);
        bar.barBitmap = QImage(width, 4, QImage::Format_RGB32);
        bar.barBitmap.fill(Qt::blue);
        bar.position = position;
        bar.range = range;
        bar.showBar = 1;
        bar.resize(width, 8);
        // Counts blue pixels across the middle row of the 8-pixel-high control.
        const QImage shot = bar.grab().toImage();
        int blue = 0;
        for (int x = 0; x < width; ++x)
            blue += shot.pixelColor(x, 4) == QColor(Qt::blue) ? 1 : 0;
        QCOMPARE(blue, filled);
        // The last filled column is blue, so the fill runs from the left edge.
        if (filled > 0)
            QCOMPARE(shot.pixelColor(filled - 1, 4), QColor(Qt::blue));
        // With showBar 0 the bar is not drawn and column 0 shows the white background.
        bar.showBar = 0;
        QCOMPARE(bar.grab().toImage().pixelColor(0, 4), QColor(Qt::white));
    }

    // One of two fills half of a 200-pixel control with the left 50 columns of the bar picture, so
    // its red right half never shows.
    void progressShowsTheProportionalPartOfTheBarPicture()
    {
        CBmpProgCtrl bar;
        bar.backgroundBitmap = QImage(1, 1, QImage::Format_RGB32);
        bar.backgroundBitmap.fill(Qt::white);
        bar.barBitmap = QImage(100, 1, QImage::Format_RGB32);
        bar.barBitmap.fill(Qt::blue);
        for (int x = 50; x < 100; ++x)
            bar.barBitmap.setPixel(x, 0, qRgb(255, 0, 0));
        bar.position = 1;
        bar.range = 2;
        bar.showBar = 1;
        bar.resize(200, 4);
        const QImage shot = bar.grab().toImage();
        // Half the bar picture (all blue) stretched over half the control.
        QCOMPARE(shot.pixelColor(99, 2), QColor(Qt::blue));
        QCOMPARE(shot.pixelColor(100, 2), QColor(Qt::white));
    }

    // The face picture's left half is the selected face and its right half the unselected one; the
    // blue strip background shows wherever no face is drawn.
    void tabsDrawUnselectedFirstThenTheSelectedOne()
    {
        RecordingTabs tabs;
        tabs.tabFace = QImage(40, 30, QImage::Format_RGB32);
        tabs.tabFace.fill(Qt::red);                                        // selected half
        QPainter(&tabs.tabFace).fillRect(QRect(20, 0, 20, 30), Qt::green); // unselected half
        tabs.stripBackground = QImage(20, 30, QImage::Format_RGB32);
        tabs.stripBackground.fill(Qt::blue);
        for (int i = 0; i < 3; ++i)
            tabs.InsertItem(i, QString());
        tabs.SetMinTabWidth(60);
        tabs.SetItemSize(QSize(10, 30));
        tabs.resize(220, 30);
        tabs.setCurrentIndex(1);
        const QImage shot = tabs.grab().toImage();
        for (int i = 0; i < 3; ++i) {
            const QRect r = tabs.GetItemRect(i);
            QCOMPARE(shot.pixelColor(r.center().x(), 15),
                     i == 1 ? QColor(Qt::red) : QColor(Qt::green));
            // Faces start four pixels into the item; the strip shows there.
            QCOMPARE(shot.pixelColor(r.left() + 1, 15), QColor(Qt::blue));
        }
        // x 215 lies past the three tabs and shows the strip background.
        QCOMPARE(shot.pixelColor(215, 15), QColor(Qt::blue));
    }

    // Moving the selection from 0 to 2 must invalidate exactly the old and new tabs, each item
    // rectangle moved down by 2 at the top and 7 at the bottom; tab 1 is left alone.
    void selectionChangeInvalidatesTheTwoTabs()
    {
        RecordingTabs tabs;
        for (int i = 0; i < 3; ++i)
            tabs.InsertItem(i, QStringLiteral("Tab %1").arg(i));
        tabs.resize(400, 30);
        tabs.setCurrentIndex(0);
        // Cleared so only the invalidations caused by the change to tab 2 are compared.
        tabs.invalidated.clear();
        tabs.setCurrentIndex(2);
        QCOMPARE(tabs.lastSelection, 0);
        QCOMPARE(tabs.invalidated, (QList<QRect>{tabs.GetItemRect(0).adjusted(0, 2, 0, 7),
                                                 tabs.GetItemRect(2).adjusted(0, 2, 0, 7)}));
        QCOMPARE(tabs.HitTest(tabs.GetItemRect(1).center()), 1);
    }

    // A 20-pixel strip background whose columns 7..8 are the repeated slice, marked red.
    void narrowStripShowsOnlyTheEndsOfTheBackground()
    {
        CXPTabCtrl tabs;
        tabs.stripBackground = QImage(20, 10, QImage::Format_RGB32);
        tabs.stripBackground.fill(Qt::white);
        QPainter(&tabs.stripBackground).fillRect(QRect(7, 0, 2, 10), Qt::red); // the repeated slice
        tabs.resize(9, 10);
        QImage shot = tabs.grab().toImage();
        // First copy (columns 0..17 from x 0), then the last 10 columns at x -1: no red slice
        // copies.
        QCOMPARE(shot.pixelColor(7, 5), QColor(Qt::white));
        tabs.resize(40, 10);
        shot = tabs.grab().toImage();
        // At width 40 the red slice appears at x 21, while x 35 still shows the white background.
        QCOMPARE(shot.pixelColor(21, 5), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(35, 5), QColor(Qt::white));
    }

    // The header's skin has its two left columns red as the divider and the rest blue.
    void headerDrawsItsDividers()
    {
        QTemporaryDir dir;
        QImage picture(10, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QPainter(&picture).fillRect(QRect(0, 0, 2, 20), Qt::red);
        writeBmp(dir, QStringLiteral("image/") + SkinFiles::ListHeader.FileName(), picture);
        const QString before = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // The constructor loads the header bitmap from the relative image/ path, so the directory
        // is switched only around the construction.
        CHeaderCtrlEx header;
        QDir::setCurrent(before);
        QVERIFY(!header.headerBitmap.isNull());

        QStandardItemModel model(0, 3);
        header.setModel(&model);
        for (int i = 0; i < 3; ++i)
            header.resizeSection(i, 100);
        header.resize(400, 24);
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        QImage shot = header.grab().toImage();
        // Row 21 of the 24-pixel header, low enough to cross the drawn dividers.
        const int y = 21;
        QCOMPARE(shot.pixelColor(0, y), QColor(Qt::blue)); // no divider before the first column
        QCOMPARE(shot.pixelColor(100, y), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(200, y), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(300, y), QColor(Qt::blue));
        // No divider at the end of the third section (x 300); one is drawn one pixel after it.
        QCOMPARE(shot.pixelColor(301, y), QColor(Qt::red)); // after the last one
        QCOMPARE(shot.pixelColor(350, y), QColor(Qt::blue));

        QStandardItemModel empty(0, 0);
        header.setModel(&empty);
        shot = header.grab().toImage();
        // With no sections no dividers are drawn at any of the earlier positions.
        for (int x : {0, 100, 200, 301})
            QCOMPARE(shot.pixelColor(x, y), QColor(Qt::blue));
    }

    void dropsFollowTheRules()
    {
        QTemporaryDir dir;
        auto file = [&](const QString& name, qint64 size) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(size));
        };
        file(QStringLiteral("Book.xls"), 1023);
        file(QStringLiteral("Book.xlsx"), 1024);
        file(QStringLiteral("BOOK.XLS"), 10);
        file(QStringLiteral("Other.xls"), 2048);
        // Resizing writes no data, so the 5 GiB file costs no disk space where sparse files are
        // supported.
        file(QStringLiteral("Huge.xlsx"), qint64(5) << 30); // sparse: 5 GiB
        QDir(dir.path()).mkdir(QStringLiteral("folder.xls"));
        const QString p = dir.path() + QLatin1Char('/');

        MessageLog page;
        CListCtrlEx list;
        list.acceptedExtensions = {QStringLiteral("xls"), QStringLiteral("xlsx")};
        list.notifyWindow = &page;
        list.InsertColumn(0, QStringLiteral("Path"), 300);
        list.InsertColumn(1, QStringLiteral("Size"), 80);
        list.InsertColumn(2, QStringLiteral("Type"), 80);

        list.OnDropFiles({p + QStringLiteral("Book.xls"), p + QStringLiteral("Book.xlsx"),
                          p + QStringLiteral("BOOK.XLS"), p + QStringLiteral("Book.xls"),
                          p + QStringLiteral("Huge.xlsx")});
        // Five paths give three rows: the repeated Book.xls and BOOK.XLS get none.
        QCOMPARE(list.GetItemCount(), 3);
        QCOMPARE(list.GetItemText(0, 0), p + QStringLiteral("Book.xls"));
        // Sizes are whole kilobytes rounded down: 1023 bytes shows 0 KB, 1024 shows 1 KB, and 5
        // GiB shows 5242880 KB.
        QCOMPARE(list.GetItemText(0, 1), QStringLiteral("0 KB"));
        QCOMPARE(list.GetItemText(0, 2), QStringLiteral("xls"));
        QCOMPARE(list.GetItemText(1, 1), QStringLiteral("1 KB"));
        QCOMPARE(list.GetItemText(1, 2), QStringLiteral("xlsx"));
        QCOMPARE(list.GetItemText(2, 1), QStringLiteral("5242880 KB"));
        // The message is posted to notifyWindow, so QTRY waits for the event loop to deliver it.
        QTRY_COMPARE(page.received, QList<UINT>{WM_FILESDROPPED});

        // Already listed (exact case); a differently cased path is another file.
        list.OnDropFiles({p + QStringLiteral("Book.xls")});
        QCOMPARE(list.GetItemCount(), 3);
        // A drop that adds nothing still posts another WM_FILESDROPPED.
        QTRY_COMPARE(page.received.size(), 2);

        // A folder stops the drop: the files after it are not looked at, nothing is posted.
        page.received.clear();
        list.OnDropFiles({p + QStringLiteral("Other.xls"), p + QStringLiteral("folder.xls"),
                          p + QStringLiteral("Huge.xlsx"), p + QStringLiteral("Book.xlsx")});
        // Only Other.xls, before the folder, was added, as row 3 with 2048 bytes showing as 2 KB.
        QCOMPARE(list.GetItemCount(), 4);
        QCOMPARE(list.GetItemText(3, 1), QStringLiteral("2 KB"));
        list.OnDropFiles({p + QStringLiteral("README"), p + QStringLiteral("Other.xls")});
        // The drop starting with README adds nothing and posts nothing; Other.xls is already
        // listed.
        QCOMPARE(list.GetItemCount(), 4);
        // Gives any posted message time to arrive, so an empty log really means nothing was
        // posted.
        QTest::qWait(20);
        QVERIFY(page.received.isEmpty());

        // A file that cannot be read still gets a row, with an empty size.
        list.OnDropFiles({p + QStringLiteral("gone.xls")});
        // gone.xls does not exist, yet it becomes row 4, with an empty size cell.
        QCOMPARE(list.GetItemText(4, 1), QString());
    }

    void dropsAreRefusedWhileConverting()
    {
        QTemporaryDir dir;
        // Opening for writing creates the empty file the drop refers to.
        QFile(dir.filePath(QStringLiteral("a.xls"))).open(QIODevice::WriteOnly);
        MessageBoxes::AnswerInAdvance({});
        MessageLog page;
        DropTarget list;
        list.acceptedExtensions = {QStringLiteral("xls")};
        list.notifyWindow = &page;
        list.converting = 1;

        // A real drop of local-file addresses, as a file manager makes it.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.xls")))});
        for (int i = 0; i < 2; ++i) {
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            list.dragEnterEvent(&enter);
            // The drag is accepted even while converting; the refusal happens only at the drop.
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            list.dropEvent(&drop);
        }
        QCOMPARE(list.GetItemCount(), 0);
        const QList<ShownMessage> shown = MessageBoxes::Shown();
        // Each refused drop shows its own exclamation box, and neither adds a row.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, QStringLiteral("Working now,Hold for a moment!"));
        QCOMPARE(shown[0].icon, MessageIcon::Exclamation);

        list.converting = 0;
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        list.dropEvent(&drop);
        // Once converting is 0 the same drop adds its row and posts one message.
        QCOMPARE(list.GetItemCount(), 1);
        QTRY_COMPARE(page.received, QList<UINT>{WM_FILESDROPPED});
    }
};

// Creates the application and runs every test slot; the moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
