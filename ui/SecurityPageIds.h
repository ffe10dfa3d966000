/*
 * Names the Security page's dialog template and the identifiers of its fourteen controls. Controls
 * pairs each identifier with the window class it must have, so the page can be checked against the
 * template.
 */
#pragma once

#include "ControlIds.h"

// The Security page: dialog template 133 and its controls.
namespace SecurityPage {

inline constexpr int Template = 133;
// The identifiers are not in numeric order, and Controls repeats them one by one, so a control
// added here also needs its entry there.
inline constexpr int IDC_SECURITY = 1005;
inline constexpr int IDC_USER_SWITCH = 1007;
inline constexpr int IDC_USER_PASSWORD = 1020;
inline constexpr int IDC_OWNER_SWITCH = 1008;
inline constexpr int IDC_OWNER_PASSWORD = 1029;
inline constexpr int IDC_ALLOWED_GROUP = 1025;
inline constexpr int IDC_NO_COPYING = 1010;
inline constexpr int IDC_NO_FORM_FILLING = 1012;
inline constexpr int IDC_NO_CHANGING = 1014;
inline constexpr int IDC_NO_PRINTING = 1016;
inline constexpr int IDC_ENCRYPTION_GROUP = 1032;
inline constexpr int IDC_LOW = 1018;
inline constexpr int IDC_HIGH = 1019;
inline constexpr int IDC_AES = 1063;

// Every control of the template, for the check against the template.
inline constexpr ControlId Controls[] = {
    {IDC_SECURITY, "button"},
    {IDC_USER_SWITCH, "button"},
    {IDC_USER_PASSWORD, "edit"},
    {IDC_OWNER_SWITCH, "button"},
    {IDC_OWNER_PASSWORD, "edit"},
    {IDC_ALLOWED_GROUP, "button"},
    {IDC_NO_COPYING, "button"},
    {IDC_NO_FORM_FILLING, "button"},
    {IDC_NO_CHANGING, "button"},
    {IDC_NO_PRINTING, "button"},
    {IDC_ENCRYPTION_GROUP, "button"},
    {IDC_LOW, "button"},
    {IDC_HIGH, "button"},
    {IDC_AES, "button"},
};

} // namespace SecurityPage
