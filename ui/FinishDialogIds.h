#pragma once

#include "CDialog.h"
#include "ControlIds.h"

// The finish dialog: dialog template 136 and its controls.
namespace FinishDialog {

inline constexpr int Template = 136;
inline constexpr int IDC_OPEN_FOLDER = 1046;
inline constexpr int IDC_RESULT_LIST = 1039;
inline constexpr int IDC_HEADLINE = 1050;
inline constexpr int IDC_OPEN_FILE = 1042;

// Every control of the template, for the check against the template.
inline constexpr ControlId Controls[] = {
    {IDC_OPEN_FOLDER, "button"}, {IDC_RESULT_LIST, "listbox"}, {IDCANCEL, "button"},
    {IDC_HEADLINE, "static"},    {IDC_OPEN_FILE, "button"},
};

} // namespace FinishDialog
