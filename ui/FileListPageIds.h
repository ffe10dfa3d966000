/*
 * Gives each control of dialog template 130, the file list page, a compile-time ID and lists it
 * with its control kind in Controls, the table used for the check against the template. A control
 * added to the template needs both a constant and a Controls entry.
 */
#pragma once

#include "ControlIds.h"

// The file list page: dialog template 130 and its controls.
namespace FileListPage {

inline constexpr int Template = 130;
inline constexpr int IDC_HEADING = 1074;
inline constexpr int IDC_FILE_LIST = 1009;
inline constexpr int IDC_ADD = 1011;
inline constexpr int IDC_REMOVE = 1013;
inline constexpr int IDC_REMOVE_ALL = 1015;
// The destination edit, Browse and Convert have the same IDs (1021, 1022, 1023) as the main
// window's controls of those roles.
inline constexpr int IDC_DESTINATION = 1021;
inline constexpr int IDC_BROWSE = 1022;
inline constexpr int IDC_PAGE_STATUS_LABEL = 1004;
inline constexpr int IDC_PAGE_STATUS = 1034;
inline constexpr int IDC_SHOW_OPTIONS = 1002;
inline constexpr int IDC_PAGE_PROGRESS = 1048;
inline constexpr int IDC_CONVERT = 1023;
inline constexpr int IDC_OPTIONS_PICTURE = 1028;
inline constexpr int IDC_OPTIONS_GROUP = 1017;
// Same value as OptionsPage::IDC_TAB, the tab of the option pages' frame.
inline constexpr int IDC_OPTIONS_TAB = 1006;

// Every control of the template, for the check against the template.
inline constexpr ControlId Controls[] = {
    {IDC_HEADING, "static"},
    {IDC_FILE_LIST, "listview"},
    {IDC_ADD, "button"},
    {IDC_REMOVE, "button"},
    {IDC_REMOVE_ALL, "button"},
    {IDC_DESTINATION, "edit"},
    {IDC_BROWSE, "button"},
    {IDC_PAGE_STATUS_LABEL, "static"},
    {IDC_PAGE_STATUS, "static"},
    {IDC_SHOW_OPTIONS, "button"},
    {IDC_PAGE_PROGRESS, "static"},
    {IDC_CONVERT, "button"},
    {IDC_OPTIONS_PICTURE, "static"},
    {IDC_OPTIONS_GROUP, "button"},
    {IDC_OPTIONS_TAB, "tabcontrol"},
};

} // namespace FileListPage
