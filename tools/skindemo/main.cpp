// Shows each skinned control with the real skin of ./image and grabs the window to a
// PNG, for looking the controls over:
//
//   cd build/dev/bin && ./tabloria-skindemo demo.png

#include "CAlphaButton.h"
#include "CBmpProgCtrl.h"
#include "CListCtrlEx.h"
#include "CXPTabCtrl.h"
#include "GdiFont.h"
#include "SkinBitmap.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTextStream>

#include <vector>

namespace {

// Builds every control in the constructor at fixed positions, with no layout. It keeps the button
// pointers and four rectangles so that paintEvent can draw the skin's bands, a white page, a
// gradient and the buttons over the window colour.
class DemoWindow final : public QWidget
{
public:
    DemoWindow()
    {
        // The controls reach down to y 540 (the list at 410 plus 130, and the gradient likewise),
        // so 560 leaves a small margin below them.
        resize(820, 560);
        // paintEvent fills the whole rectangle itself, so Qt's own background fill is not wanted.
        setAutoFillBackground(false);
        addCaption(QStringLiteral("Add file(s): normal, hover, pressed, disabled"), 16, 10);
        // state 0 to 3 follows the caption: normal, hover, pressed, disabled. Copies sit at x 16,
        // 156, 296 and 436.
        for (int state = 0; state < 4; ++state) {
            auto* b = button(SkinFiles::AddFileButton, 16 + state * 140, 30);
            // Hover is forced by setting the field directly; the pressed look needs both hover and
            // setDown.
            if (state == 1)
                b->hover = 1;
            if (state == 2) {
                b->hover = 1;
                b->setDown(true);
            }
            if (state == 3)
                b->setEnabled(false);
        }
        addCaption(QStringLiteral("Convert and Browse: normal, hover, pressed, disabled"), 16, 70);
        for (int state = 0; state < 4; ++state) {
            auto* c = button(SkinFiles::ConvertButton, 16 + state * 140, 90);
            // The narrower Browse buttons form a two by two grid: states 0 and 1 at y 90 (x 580
            // and 690), states 2 and 3 at y 118.
            auto* b =
                button(SkinFiles::BrowseButton, 580 + (state % 2) * 110, 90 + (state / 2) * 28);
            for (CAlphaButton* x : {c, b}) {
                if (state == 1)
                    x->hover = 1;
                if (state == 2) {
                    x->hover = 1;
                    x->setDown(true);
                }
                if (state == 3)
                    x->setEnabled(false);
            }
        }
        addCaption(
            QStringLiteral("Remove, Remove All, OK, and the title-bar buttons (normal, hover)"), 16,
            150);
        button(SkinFiles::RemoveButton, 16, 170);
        button(SkinFiles::RemoveAllButton, 156, 170);
        button(SkinFiles::AboutOkButton, 296, 174);
        // paintEvent fills this band from the Top skin, so the title-bar buttons at x 400 to 546
        // lie on a piece of the real title band.
        m_titleBand = QRect(390, 166, 200, 34);
        button(SkinFiles::MinimiseButton, 400, 174);
        button(SkinFiles::CloseButton, 428, 174);
        // The hovered copies sit beside the normal pair at 400 and 428.
        button(SkinFiles::MinimiseButton, 490, 174)->hover = 1;
        button(SkinFiles::CloseButton, 518, 174)->hover = 1;

        addCaption(QStringLiteral(
                       "Toolbar: Home, Info, Help (normal) and Info hovered, on the toolbar band"),
                   16, 210);
        // paintEvent stretches the ToolbarBand skin into this rectangle; the buttons at y 234 lie
        // inside its 228 to 278.
        m_toolbar = QRect(16, 228, 520, 50);
        button(SkinFiles::HomeButton, 30, 234);
        button(SkinFiles::InfoButton, 150, 234);
        button(SkinFiles::HelpButton, 270, 234);
        button(SkinFiles::InfoButton, 400, 234)->hover = 1;

        addCaption(QStringLiteral("Progress: 3 of 10"), 560, 210);
        auto* progress = new CBmpProgCtrl(this);
        progress->setGeometry(560, 236, 240, 13);
        LoadSkinBitmap(progress->backgroundBitmap, SkinFiles::ProgressBackground);
        LoadSkinBitmap(progress->barBitmap, SkinFiles::ProgressBar);
        // position 3 against range 10 gives the "3 of 10" named in the caption.
        progress->position = 3;
        progress->range = 10;
        progress->showBar = 1;

        addCaption(QStringLiteral("Tab strips of the main window and of the options"), 16, 290);
        auto* mainTabs =
            tabs(SkinFiles::MainTabFace, SkinFiles::MainTabStrip,
                 {QStringLiteral("File(s) List"), QStringLiteral("Advanced Options")}, 160, 30);
        mainTabs->setGeometry(16, 310, 380, 35);
        auto* optionTabs = tabs(
            SkinFiles::OptionsTabFace, SkinFiles::OptionsTabStrip,
            {QStringLiteral("Description"), QStringLiteral("Security"), QStringLiteral("Advanced")},
            100, 20);
        // Selecting the second tab shows selected and unselected faces on both sides of it.
        optionTabs->setCurrentIndex(1);
        optionTabs->setGeometry(420, 310, 384, 30);
        // The white page starts where the options strip ends (310 plus 30), so the selected tab
        // face can meet it.
        m_optionPage = QRect(420, 340, 384, 40);

        addCaption(QStringLiteral("File list with its header"), 16, 390);
        auto* list = new CListCtrlEx(this);
        list->setGeometry(16, 410, 520, 130);
        list->InsertColumn(0, QStringLiteral("Path"), 300);
        list->InsertColumn(1, QStringLiteral("Size"), 80);
        list->InsertColumn(2, QStringLiteral("Type"), 80);
        // Column 2 takes the text after the last dot, so it shows "xlsx" and "xls"; the two sizes
        // are given to SizeText below.
        const QStringList rows{QStringLiteral("/home/ann/Budget 2024.xlsx"),
                               QStringLiteral("/home/ann/Sales.xls")};
        for (int i = 0; i < rows.size(); ++i) {
            list->InsertItem(i, rows[i]);
            list->SetItemText(i, 1, CListCtrlEx::SizeText(i == 0 ? 48213 : 1536));
            list->SetItemText(i, 2, rows[i].section(QLatin1Char('.'), -1));
        }
        addCaption(QStringLiteral("About box gradient"), 560, 390);
        m_gradient = QRect(560, 410, 240, 130);
    }

protected:
    // Draws in order: window colour, a paler top 160 pixels behind the first three rows, the two
    // skin bands, the page, the gradient, and last the buttons, so they lie over the bands.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(191, 219, 255));
        p.fillRect(QRect(0, 0, width(), 160), QColor(224, 234, 246));
        SkinImage band, top;
        // When a skin file fails to load, its band is skipped and the window colour shows there.
        if (LoadSkinBitmap(band, SkinFiles::ToolbarBand))
            p.drawImage(m_toolbar, band, band.rect());
        if (LoadSkinBitmap(top, SkinFiles::Top))
            p.drawImage(m_titleBand, top, QRect(560, 8, m_titleBand.width(), m_titleBand.height()));
        p.fillRect(m_optionPage, Qt::white);
        FillVerticalGradient(p, m_gradient);
        // Only buttons made through button() are in m_buttons, so only they are drawn here.
        for (CAlphaButton* b : m_buttons)
            b->DrawButton(p, 0, b->geometry(), false);
    }

private:
    // Captions are plain child labels; with no layout, adjustSize is what gives each label the
    // size of its text.
    void addCaption(const QString& text, int x, int y)
    {
        auto* label = new QLabel(text, this);
        label->setFont(CreateGdiFont(QStringLiteral("system"), 12, 0, 700));
        label->move(x, y);
        label->adjustSize();
    }

    // The button keeps its default size when LoadStrip fails. Every button goes into m_buttons for
    // paintEvent, and is returned so that the caller can set hover, down or disabled.
    CAlphaButton* button(const SkinFile& strip, int x, int y)
    {
        auto* b = new CAlphaButton(this);
        b->move(x, y);
        if (b->LoadStrip(strip))
            b->resize(b->FrameSize());
        m_buttons.push_back(b);
        return b;
    }

    // The icon strip is loaded in every case. The tabs, minimum width and item height are set only
    // when both the face and the strip background load, otherwise the strip stays empty. The
    // caller sets the geometry.
    CXPTabCtrl* tabs(const SkinFile& face, const SkinFile& background, const QStringList& names,
                     int minWidth, int height)
    {
        auto* strip = new CXPTabCtrl(this);
        strip->iconCount = SkinFiles::TabIcons.frames;
        LoadSkinBitmap(strip->iconStrip, SkinFiles::TabIcons);
        if (LoadSkinBitmap(strip->tabFace, face) &&
            LoadSkinBitmap(strip->stripBackground, background)) {
            for (int i = 0; i < names.size(); ++i)
                strip->InsertItem(i, names[i]);
            strip->SetMinTabWidth(minWidth);
            strip->SetItemSize(QSize(10, height));
        }
        return strip;
    }

    // Non-owning: each button has the window as its Qt parent.
    std::vector<CAlphaButton*> m_buttons;
    QRect m_toolbar, m_titleBand, m_optionPage, m_gradient;
};

} // namespace

int main(int argc, char** argv)
{
    // Draws off-screen; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The first argument names the PNG; without it the file is skindemo.png in the working folder.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("skindemo.png");
    DemoWindow window;
    window.show();
    // Runs the events posted by show() once before the window is grabbed.
    QApplication::processEvents();
    // grab() renders the window and its children. A failed save reports the path and exits with 1.
    if (!window.grab().save(out, "PNG")) {
        QTextStream(stderr) << "cannot write " << out << "\n";
        return 1;
    }
    return 0;
}
