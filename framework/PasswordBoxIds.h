#pragma once

#include "CDialog.h"
#include "ControlIds.h"

// The password box: dialog template 137 and its controls.
namespace PasswordBox {

inline constexpr int Template = 137;
inline constexpr int IDC_PASSWORD_TEXT = 1068;
inline constexpr int IDC_PASSWORD = 1069;

// Every control of the template, for the check against the template.
inline constexpr ControlId Controls[] = {
    {IDC_PASSWORD_TEXT, "static"},
    {IDC_PASSWORD, "edit"},
    {IDOK, "button"},
    {IDCANCEL, "button"},
};

} // namespace PasswordBox
