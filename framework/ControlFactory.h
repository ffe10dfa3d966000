#pragma once

#include "DialogTemplate.h"

class QWidget;

// Properties that every control made from a template carries; the dialog and its pages
// read them to tell the controls apart.
inline constexpr char kControlIdProperty[] = "controlId"; // the template's identifier, or -1
inline constexpr char kWindowClassProperty[] =
    "windowClass"; // "Button", "Edit", "SysListView32", ...
inline constexpr char kNotifyClicksProperty[] = "notifyClicks"; // a static that reports clicks

// Makes the widget of template control `c` as a child of `parent`: the kind the class
// and the style flags ask for, at its pixel rectangle in `dialog`, with its identifier,
// window class and focus policy. Commands and the dialog's bookkeeping are the caller's.
QWidget* CreateTemplateControl(const DialogTemplate& dialog, const ControlTemplate& c,
                               QWidget* parent);

// A radio button; a group of them runs from one with the group flag to the next.
bool IsRadioButton(const ControlTemplate& c);
