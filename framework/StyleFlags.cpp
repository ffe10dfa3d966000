/*
 * Maps the lower-case names the templates use onto StyleFlag through a table kept in enumeration
 * order, whose order and completeness are checked at compile time; a lookup is a plain scan of
 * that table.
 */
#include "StyleFlags.h"

#include <QString>

#include <array>
#include <cstddef>
#include <string_view>

namespace {

struct NamedFlag
{
    // Points at a string literal, so data() is passed together with size() and needs no
    // terminator.
    std::string_view name;
    StyleFlag flag;
};

// In the order of the enumeration, so that a flag added there without a name here
// fails to build.
constexpr std::array kFlags{
    NamedFlag{"child", StyleFlag::Child},
    NamedFlag{"popup", StyleFlag::Popup},
    NamedFlag{"visible", StyleFlag::Visible},
    NamedFlag{"caption", StyleFlag::Caption},
    NamedFlag{"sysmenu", StyleFlag::SysMenu},
    NamedFlag{"modalframe", StyleFlag::ModalFrame},
    NamedFlag{"appwindow", StyleFlag::AppWindow},
    NamedFlag{"tabstop", StyleFlag::TabStop},
    NamedFlag{"group", StyleFlag::Group},
    NamedFlag{"border", StyleFlag::Border},
    NamedFlag{"staticedge", StyleFlag::StaticEdge},
    NamedFlag{"transparent", StyleFlag::Transparent},
    NamedFlag{"acceptfiles", StyleFlag::AcceptFiles},
    NamedFlag{"checkbox", StyleFlag::CheckBox},
    NamedFlag{"radio", StyleFlag::Radio},
    NamedFlag{"groupbox", StyleFlag::GroupBox},
    NamedFlag{"default", StyleFlag::Default},
    NamedFlag{"bitmap", StyleFlag::Bitmap},
    NamedFlag{"frame", StyleFlag::Frame},
    NamedFlag{"left", StyleFlag::Left},
    NamedFlag{"noprefix", StyleFlag::NoPrefix},
    NamedFlag{"notify", StyleFlag::Notify},
    NamedFlag{"multiline", StyleFlag::MultiLine},
    NamedFlag{"autohscroll", StyleFlag::AutoHScroll},
    NamedFlag{"autovscroll", StyleFlag::AutoVScroll},
    NamedFlag{"vscroll", StyleFlag::VScroll},
    NamedFlag{"wantreturn", StyleFlag::WantReturn},
    NamedFlag{"password", StyleFlag::Password},
    NamedFlag{"readonly", StyleFlag::ReadOnly},
    NamedFlag{"sorted", StyleFlag::Sorted},
    NamedFlag{"dropdownlist", StyleFlag::DropDownList},
    NamedFlag{"nointegralheight", StyleFlag::NoIntegralHeight},
    NamedFlag{"report", StyleFlag::Report},
};

// Entry i must carry the flag whose value is i, and Report, the last enumerator, must be the last
// entry; together these stop the build when a flag is left out or out of order.
constexpr bool namesFollowTheEnumeration()
{
    // For example, kFlags[3] must hold Caption, the enumeration's fourth value.
    for (std::size_t i = 0; i < kFlags.size(); ++i)
        if (static_cast<std::size_t>(kFlags[i].flag) != i)
            return false;
    return static_cast<std::size_t>(StyleFlag::Report) + 1 == kFlags.size();
}
static_assert(namesFollowTheEnumeration(), "every style flag needs its name, in order");

// A flag set must hold every flag.
static_assert(kFlags.size() <= 64);

} // namespace

// The comparison is case-sensitive, so "SysMenu" finds nothing; an unknown name gives nullopt.
std::optional<StyleFlag> StyleFlagFromName(QStringView name)
{
    for (const NamedFlag& f : kFlags)
        if (name == QLatin1String(f.name.data(), static_cast<qsizetype>(f.name.size())))
            return f.flag;
    return std::nullopt;
}
