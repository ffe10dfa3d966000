#pragma once

#include "ControlIds.h"

// The Advanced page: dialog template 134 and its controls.
namespace AdvancedPage {

inline constexpr int Template = 134;
inline constexpr int IDC_PAGE_LAYOUT = 1045;
inline constexpr int IDC_PAGE_MODE = 1049;
inline constexpr int IDC_DOCUMENT_COMPRESSION = 1053;
inline constexpr int IDC_IMAGE_COMPRESSION = 1056;
inline constexpr int IDC_JPEG_QUALITY = 1038;
inline constexpr int IDC_PDF_VERSION = 1041;
inline constexpr int IDC_EMF_RENDERING = 1059;

// Every control of the template, for the check against the template.
inline constexpr ControlId Controls[] = {
    {IDC_PAGE_LAYOUT, "combobox"},          {IDC_PAGE_MODE, "combobox"},
    {IDC_DOCUMENT_COMPRESSION, "combobox"}, {IDC_IMAGE_COMPRESSION, "combobox"},
    {IDC_JPEG_QUALITY, "combobox"},         {IDC_PDF_VERSION, "combobox"},
    {IDC_EMF_RENDERING, "button"},
};

} // namespace AdvancedPage
