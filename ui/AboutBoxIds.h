#pragma once

#include "ControlIds.h"

// The About box: dialog template 100 and its controls.
namespace AboutBox {

inline constexpr int Template = 100;
inline constexpr int IDC_VERSION = 1080;
inline constexpr int IDC_LINK = 1057;
inline constexpr int IDC_WARNING = 1079;
inline constexpr int IDC_OK = 1078;

// Every control of the template, for the check against the template.
inline constexpr ControlId Controls[] = {
    {IDC_VERSION, "static"},
    {IDC_LINK, "static"},
    {IDC_WARNING, "static"},
    {IDC_OK, "button"},
};

} // namespace AboutBox
