#pragma once

// A control of a dialog template: its identifier and the class the template gives
// it ("button", "edit", "static", ...). Each dialog's header of identifiers lists
// every control of its template so, and a test holds the list to the template.
struct ControlId
{
    int id;
    const char* kind;
};
