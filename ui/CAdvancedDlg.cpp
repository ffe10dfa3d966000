/*
 * Fills the Advanced page's drop-down lists when the page starts, and reads back the text of each
 * list's current item on request. Fill and Selected look a control up by id. When it is not a
 * combo box, Fill does nothing and Selected returns an empty string.
 */
#include "CAdvancedDlg.h"

#include "AdvancedPageIds.h"
#include "ConversionSettings.h"

#include <QComboBox>

namespace {

using namespace AdvancedPage;

} // namespace

CAdvancedDlg::CAdvancedDlg() : CDialog(AdvancedPage::Template)
{
}

bool CAdvancedDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    Fill(IDC_PAGE_LAYOUT, {QStringLiteral("Continuous")});
    Fill(IDC_PAGE_MODE, OptionChoices::Items(OptionChoices::PageModes));
    // The sorted list puts "Bookmarks" first; a PDF opens with its pages alone unless
    // the user asks for more.
    if (auto* modes = qobject_cast<QComboBox*>(GetDlgItem(IDC_PAGE_MODE)))
        modes->setCurrentIndex(modes->findText(QLatin1String(OptionChoices::PageModes[0].item)));
    Fill(IDC_DOCUMENT_COMPRESSION, OptionChoices::Items(OptionChoices::DocumentCompressions));
    Fill(IDC_IMAGE_COMPRESSION, OptionChoices::Items(OptionChoices::ImageCompressions));
    Fill(IDC_JPEG_QUALITY, OptionChoices::Items(OptionChoices::JpegQualities));
    Fill(IDC_PDF_VERSION, OptionChoices::Items(OptionChoices::PdfVersions));
    return true;
}

void CAdvancedDlg::Fill(int id, const QStringList& items)
{
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(id));
    if (list == nullptr)
        return;
    QStringList ordered = items;
    // A sorted list keeps its items in alphabetical order whatever order they came in.
    if (list->property("sorted").toBool())
        ordered.sort(Qt::CaseInsensitive);
    list->addItems(ordered);
    // Selects the first item after any sorting, so each list has a value before the user touches
    // it; an empty items list leaves the index at -1.
    list->setCurrentIndex(0);
}

QString CAdvancedDlg::Selected(int id) const
{
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(id));
    // With nothing selected (index -1) this gives an empty string rather than asking for item -1.
    return list != nullptr && list->currentIndex() >= 0 ? list->itemText(list->currentIndex())
                                                        : QString();
}

QString CAdvancedDlg::documentCompression() const
{
    return Selected(IDC_DOCUMENT_COMPRESSION);
}

QString CAdvancedDlg::imageCompression() const
{
    return Selected(IDC_IMAGE_COMPRESSION);
}

QString CAdvancedDlg::jpegQuality() const
{
    return Selected(IDC_JPEG_QUALITY);
}

QString CAdvancedDlg::pdfVersion() const
{
    return Selected(IDC_PDF_VERSION);
}

QString CAdvancedDlg::pageMode() const
{
    return Selected(IDC_PAGE_MODE);
}

CtlColorBrush CAdvancedDlg::OnCtlColor(CtlColorDC& dc, QWidget* control, CtlColor kind)
{
    // The page background is white and the EMF rendering checkbox keeps default colours. Other
    // statics draw transparent unless the first 30 characters of their window class contain
    // "Edit".
    if (kind == CtlColor::Dlg)
        return CtlColorBrush::Solid(Qt::white);
    if (control->property("controlId").toInt() == IDC_EMF_RENDERING)
        return CtlColorBrush::Default();
    if (kind == CtlColor::Static &&
        !control->property("windowClass").toString().left(30).contains(QLatin1String("Edit"))) {
        dc.transparent = true;
        return CtlColorBrush::Null();
    }
    return CtlColorBrush::Default();
}
