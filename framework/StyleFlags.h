#pragma once

#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <optional>

// The style flags a dialog template gives its window or one of its controls. The
// templates under res/dialogs spell each as its name in lower case ("sysmenu",
// "dropdownlist"); a name outside this list is an error of the template.
//
// Some flags are kept only because the templates describe the dialogs with them; here
// they change nothing: popup and modalframe (a top-level template is a dialog window
// framed as caption and sysmenu say), acceptfiles (the file list takes drops by itself),
// bitmap (a picture static is known by its bitmap resource), left and noprefix (labels
// are left-aligned plain text anyway), autovscroll and wantreturn (a multi-line edit
// always scrolls and takes Enter), nointegralheight, report (a list view is always a
// report), transparent (see-through backgrounds come from the control-colour hook).
// vscroll counts only on a multi-line edit, and notify only on a static.
enum class StyleFlag : std::uint8_t
{
    // The dialog's window
    Child,
    Popup,
    Visible,
    Caption,
    SysMenu,
    ModalFrame,
    AppWindow,
    // Any control
    TabStop,
    Group, // the first control of a group (of radio buttons)
    Border,
    StaticEdge,
    Transparent,
    AcceptFiles,
    // Buttons
    CheckBox,
    Radio,
    GroupBox,
    Default,
    // Statics
    Bitmap,
    Frame,
    Left,
    NoPrefix,
    Notify,
    // Edits
    MultiLine,
    AutoHScroll,
    AutoVScroll,
    VScroll,
    WantReturn,
    Password,
    ReadOnly,
    // Lists
    Sorted,
    DropDownList,
    NoIntegralHeight,
    Report,
};

// A set of style flags.
class StyleFlags
{
public:
    constexpr StyleFlags() = default;
    constexpr StyleFlags(std::initializer_list<StyleFlag> flags)
    {
        for (const StyleFlag f : flags)
            set(f);
    }

    constexpr bool has(StyleFlag f) const { return (m_bits & bit(f)) != 0; }
    constexpr void set(StyleFlag f) { m_bits |= bit(f); }
    constexpr bool operator==(const StyleFlags&) const = default;

private:
    static constexpr std::uint64_t bit(StyleFlag f)
    {
        return std::uint64_t{1} << static_cast<unsigned>(f);
    }

    std::uint64_t m_bits = 0;
};

// The flag that a template spells `name`; nothing for a name that is no flag.
std::optional<StyleFlag> StyleFlagFromName(QStringView name);
