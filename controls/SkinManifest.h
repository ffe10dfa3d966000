#pragma once

#include <QSize>
#include <QString>

#include <array>
#include <string_view>

// How the readers of a skin file cut it up.
enum class SkinKind
{
    AlphaStrip, // equally wide frames side by side: the pictures, then the alpha mask
    ColorKeyed, // equally wide frames whose magenta pixels (SkinColorKey) are left out
    Plain,      // one picture, copied or stretched as it is
};

// One file of the skin in image/. Its double for screens with two device pixels per
// pixel, "<name>@2x.bmp", has exactly twice the size.
struct SkinFile
{
    std::string_view name; // the file's name without ".bmp"
    QSize size;            // the whole picture, in the skin's own pixels
    SkinKind kind;
    int frames = 1;

    constexpr QSize FrameSize() const { return {size.width() / frames, size.height()}; }
    QString FileName() const
    {
        return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) +
               QLatin1String(".bmp");
    }
    // "<folder>/image/<name>.bmp".
    QString PathIn(const QString& folder) const
    {
        return folder + QLatin1String("/image/") + FileName();
    }
    // "./image/<name>.bmp": the skin beside the program when it was started from its own
    // folder, which is where the windows read it.
    QString Path() const { return PathIn(QStringLiteral(".")); }
};

// Every skin file: tools/skingen draws these, the controls and windows load them by
// these names, and the skin test checks the committed files against them.
namespace SkinFiles {

// The main window's frame
inline constexpr SkinFile Top{"Top", {774, 53}, SkinKind::Plain};
inline constexpr SkinFile Left{"Left", {9, 12}, SkinKind::Plain};
inline constexpr SkinFile Right{"Right", {9, 12}, SkinKind::Plain};
inline constexpr SkinFile Bottom{"Bottom", {4, 9}, SkinKind::Plain};
inline constexpr SkinFile ToolbarBand{"ButtonBK", {4, 50}, SkinKind::Plain};
inline constexpr SkinFile ToolbarSeparator{"ButtonLine", {2, 50}, SkinKind::Plain};
inline constexpr SkinFile StatusPanel{"Status", {750, 84}, SkinKind::Plain};
inline constexpr SkinFile ProgressBackground{"ProgressBK", {463, 13}, SkinKind::Plain};
inline constexpr SkinFile ProgressBar{"Progress", {463, 13}, SkinKind::Plain};
inline constexpr SkinFile PageFrameLeft{"InsideDlgLeftBorder", {8, 16}, SkinKind::Plain};
inline constexpr SkinFile PageFrameRight{"InsideDlgRightBorder", {9, 16}, SkinKind::Plain};
inline constexpr SkinFile PageFrameBottom{"InsideDlgBottomBorder", {4, 5}, SkinKind::Plain};
// The main window's buttons: normal, hover, pressed, disabled and the mask
inline constexpr SkinFile MinimiseButton{"ButtonMin", {5 * 26, 17}, SkinKind::AlphaStrip, 5};
inline constexpr SkinFile CloseButton{"ButtonClose", {5 * 42, 17}, SkinKind::AlphaStrip, 5};
inline constexpr SkinFile HomeButton{"ButtonHome", {5 * 92, 36}, SkinKind::AlphaStrip, 5};
inline constexpr SkinFile InfoButton{"ButtonInfo", {5 * 92, 39}, SkinKind::AlphaStrip, 5};
inline constexpr SkinFile HelpButton{"ButtonHelp", {5 * 94, 39}, SkinKind::AlphaStrip, 5};
inline constexpr SkinFile ConvertButton{"ButtonConvert", {5 * 130, 39}, SkinKind::AlphaStrip, 5};
inline constexpr SkinFile BrowseButton{"ButtonBrowse", {5 * 80, 23}, SkinKind::AlphaStrip, 5};
// The tab strips: seven icons, and per strip the two halves of a tab (selected, not
// selected) over the strip's background
inline constexpr SkinFile TabIcons{"XPTabApp", {7 * 16, 16}, SkinKind::ColorKeyed, 7};
inline constexpr SkinFile MainTabFace{"tab_button", {2 * 24, 35}, SkinKind::ColorKeyed, 2};
inline constexpr SkinFile MainTabStrip{"top_background", {20, 35}, SkinKind::Plain};
inline constexpr SkinFile OptionsTabFace{"tab_button1", {2 * 24, 30}, SkinKind::ColorKeyed, 2};
inline constexpr SkinFile OptionsTabStrip{"top_background1", {20, 30}, SkinKind::Plain};
// The file list page
inline constexpr SkinFile AddFileButton{"ButtonAddFile", {5 * 129, 28}, SkinKind::AlphaStrip, 5};
inline constexpr SkinFile RemoveButton{"ButtonRemoveFile", {5 * 129, 28}, SkinKind::AlphaStrip, 5};
inline constexpr SkinFile RemoveAllButton{
    "ButtonRemoveAll", {5 * 129, 28}, SkinKind::AlphaStrip, 5};
inline constexpr SkinFile ListHeader{"list_hearder", {10, 24}, SkinKind::Plain};
// The about box
inline constexpr SkinFile AboutBanner{"AboutTop", {395, 42}, SkinKind::Plain};
inline constexpr SkinFile AboutOkButton{"RegisterButtonOK", {5 * 78, 20}, SkinKind::AlphaStrip, 5};

inline constexpr std::array All{
    Top,
    Left,
    Right,
    Bottom,
    ToolbarBand,
    ToolbarSeparator,
    StatusPanel,
    ProgressBackground,
    ProgressBar,
    PageFrameLeft,
    PageFrameRight,
    PageFrameBottom,
    MinimiseButton,
    CloseButton,
    HomeButton,
    InfoButton,
    HelpButton,
    ConvertButton,
    BrowseButton,
    TabIcons,
    MainTabFace,
    MainTabStrip,
    OptionsTabFace,
    OptionsTabStrip,
    AddFileButton,
    RemoveButton,
    RemoveAllButton,
    ListHeader,
    AboutBanner,
    AboutOkButton,
};

constexpr bool framesFitTheirPictures()
{
    for (const SkinFile& f : All)
        if (f.frames < 1 || f.size.width() % f.frames != 0 ||
            (f.kind == SkinKind::AlphaStrip && f.frames != 5))
            return false;
    return true;
}
static_assert(framesFitTheirPictures(), "a strip's frames divide its width; a button has five");

} // namespace SkinFiles
