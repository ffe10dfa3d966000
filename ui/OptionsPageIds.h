#pragma once

#include "ControlIds.h"

// The option pages' frame: dialog template 160 and its controls.
namespace OptionsPage {

inline constexpr int Template = 160;
inline constexpr int IDC_TAB = 1006;

// Every control of the template, for the check against the template.
inline constexpr ControlId Controls[] = {
    {IDC_TAB, "tabcontrol"},
};

} // namespace OptionsPage
