/*
 * Gives each control of dialog template 102, the main window, a compile-time ID and lists it with
 * its kind in Controls for the template check; each constant needs a matching Controls entry.
 */
#pragma once

#include "ControlIds.h"

// The main window: dialog template 102 and its controls.
namespace MainWindow {

inline constexpr int Template = 102;
inline constexpr int IDC_HELP = 1030;
inline constexpr int IDC_INFO = 1035;
inline constexpr int IDC_HOME = 1052;
inline constexpr int IDC_MINIMISE = 1062;
inline constexpr int IDC_CLOSE = 1061;
// Differs from OptionsPage::IDC_TAB, which is 1006.
inline constexpr int IDC_TAB = 1064;
inline constexpr int IDC_SAVE_LABEL = 1065;
inline constexpr int IDC_SAVE_HINT = 1066;
// These three IDs are equal to the file list page's destination, Browse and Convert IDs.
inline constexpr int IDC_DESTINATION = 1021;
inline constexpr int IDC_BROWSE = 1022;
inline constexpr int IDC_STATUS_LABEL = 1067;
inline constexpr int IDC_STATUS = 1055;
// Controls lists the progress bar as a "static" control.
inline constexpr int IDC_PROGRESS = 1058;
inline constexpr int IDC_CONVERT = 1023;

// Every control of the template, for the check against the template.
inline constexpr ControlId Controls[] = {
    {IDC_HELP, "button"},       {IDC_INFO, "button"},         {IDC_HOME, "button"},
    {IDC_MINIMISE, "button"},   {IDC_CLOSE, "button"},        {IDC_TAB, "tabcontrol"},
    {IDC_SAVE_LABEL, "static"}, {IDC_SAVE_HINT, "static"},    {IDC_DESTINATION, "edit"},
    {IDC_BROWSE, "button"},     {IDC_STATUS_LABEL, "static"}, {IDC_STATUS, "static"},
    {IDC_PROGRESS, "static"},   {IDC_CONVERT, "button"},
};

} // namespace MainWindow
