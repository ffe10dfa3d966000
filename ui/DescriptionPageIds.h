#pragma once

#include "ControlIds.h"

// The Description page: dialog template 135 and its controls.
namespace DescriptionPage {

inline constexpr int Template = 135;
inline constexpr int IDC_TITLE = 1026;
inline constexpr int IDC_SUBJECT = 1032;
inline constexpr int IDC_AUTHOR = 1044;
inline constexpr int IDC_KEYWORDS = 1037;

// Every control of the template, for the check against the template.
inline constexpr ControlId Controls[] = {
    {IDC_TITLE, "edit"},
    {IDC_SUBJECT, "edit"},
    {IDC_AUTHOR, "edit"},
    {IDC_KEYWORDS, "edit"},
};

} // namespace DescriptionPage
