/*
 * Layout page: three drop-down lists are filled with fixed choices, with the first entry selected.
 * They are read back as their current text through fitWidth, paper and orientation. The Sheets box
 * and the whole-sheets check box travel by data exchange into sheets and wholeSheets. Each control
 * is tied to its label for keyboard access and screen readers.
 */
#include "CLayoutDlg.h"

#include "DataExchange.h"
#include "LayoutPageIds.h"
#include "OptionChoices.h"

#include <QComboBox>
#include <QLabel>

using namespace LayoutPage;

CLayoutDlg::CLayoutDlg() : CDialog(LayoutPage::Template)
{
}

bool CLayoutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Each control is labelled by the text before it, which a screen reader reads
    // as its name.
    const auto label = [this](QWidget* control, const QString& text) {
        // Every label whose text equals the name becomes the control's buddy; if no label text
        // matches, only the accessible name is set.
        for (QLabel* l : findChildren<QLabel*>())
            if (l->text() == text)
                l->setBuddy(control);
        control->setAccessibleName(text);
    };
    const auto fill = [this, &label](int id, const QStringList& items, const QString& name) {
        auto* list = qobject_cast<QComboBox*>(GetDlgItem(id));
        // A missing list is skipped, so the remaining controls are still set up.
        if (list == nullptr)
            return;
        list->addItems(items);
        list->setCurrentIndex(0);
        label(list, name);
    };
    fill(IDC_FIT_WIDTH, OptionChoices::Items(OptionChoices::FitWidths),
         QStringLiteral("Fit to Width"));
    fill(IDC_PAPER, OptionChoices::Items(OptionChoices::Papers), QStringLiteral("Paper"));
    fill(IDC_ORIENTATION, OptionChoices::Items(OptionChoices::Orientations),
         QStringLiteral("Orientation"));
    if (QWidget* box = GetDlgItem(IDC_SHEETS)) {
        label(box, QStringLiteral("Sheets"));
        // The hint's own text on the page becomes the box's description, so the two stay the same.
        box->setAccessibleDescription(GetDlgItemText(IDC_SHEETS_HINT));
    }
    return true;
}

void CLayoutDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_SHEETS, sheets);
    DDX_Check(pDX, IDC_WHOLE_SHEETS, wholeSheets);
}

QString CLayoutDlg::fitWidth() const
{
    return GetDlgItemText(IDC_FIT_WIDTH);
}

QString CLayoutDlg::paper() const
{
    return GetDlgItemText(IDC_PAPER);
}

QString CLayoutDlg::orientation() const
{
    return GetDlgItemText(IDC_ORIENTATION);
}

CtlColorBrush CLayoutDlg::OnCtlColor(CtlColorDC& dc, QWidget* control, CtlColor kind)
{
    if (kind == CtlColor::Dlg)
        return CtlColorBrush::Solid(Qt::white);
    // Among static-colour requests, controls whose class name (first 30 characters) contains Edit
    // keep the default brush; other labels draw see-through on the white page.
    if (kind == CtlColor::Static &&
        !control->property("windowClass").toString().left(30).contains(QLatin1String("Edit"))) {
        dc.transparent = true;
        return CtlColorBrush::Null();
    }
    return CtlColorBrush::Default();
}
