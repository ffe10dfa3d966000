/*
 * Paints a QTabBar wholly from skin pictures into an off-screen CMemDC. The strip background goes
 * down first, then every unselected tab, then the selected tab last. Each tab is three slices of
 * the face picture, an optional icon cut from the icon strip, bold text and, with focus, the focus
 * mark. m_images holds one icon number per tab and is kept in step with the bar's items through
 * tabInserted and tabRemoved. A selection change records the previous tab in lastSelection and
 * repaints that tab's area and the new one's.
 */
#include "CXPTabCtrl.h"

#include "CMemDC.h"
#include "GdiFont.h"
#include "SkinBitmap.h"

#include <QFocusEvent>
#include <QPainter>
#include <QWheelEvent>

CXPTabCtrl::CXPTabCtrl(QWidget* parent) : QTabBar(parent)
{
    // paintEvent covers the whole client through CMemDC, so Qt need not erase the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    connect(this, &QTabBar::currentChanged, this, &CXPTabCtrl::selectionChanged);
}

int CXPTabCtrl::InsertItem(int index, const QString& text, const QVariant& itemData)
{
    const int at = insertTab(index, text);
    setTabData(at, itemData);
    return at;
}

void CXPTabCtrl::SetItemImage(int index, int image)
{
    if (index >= 0 && index < m_images.size()) {
        m_images[index] = image;
        update();
    }
}

int CXPTabCtrl::ItemImage(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images[index] : -1;
}

void CXPTabCtrl::SetMinTabWidth(int width)
{
    m_minTabWidth = width;
    setIconSize(iconSize()); // lays the items out again
}

void CXPTabCtrl::SetItemSize(const QSize& size)
{
    m_itemHeight = size.height();
    setIconSize(iconSize()); // lays the items out again
}

QSize CXPTabCtrl::tabSizeHint(int index) const
{
    // Width is the bold text's advance plus 12, raised to the minimum: with a minimum of 80, text
    // 50 wide gives 80 and text 90 wide gives 102. Without SetItemSize the height is the font's
    // height plus 8.
    const QFont font = CreateGdiFont(QStringLiteral("system"), 14, 0, 700);
    const int textWidth = QFontMetrics(font).horizontalAdvance(tabText(index)) + 12;
    const int height = m_itemHeight > 0 ? m_itemHeight : QFontMetrics(font).height() + 8;
    return {std::max(m_minTabWidth, textWidth), height};
}

void CXPTabCtrl::tabInserted(int index)
{
    // Every new tab starts without an icon, so m_images stays indexed exactly like the tabs.
    m_images.insert(index, -1);
    QTabBar::tabInserted(index);
}

void CXPTabCtrl::tabRemoved(int index)
{
    if (index >= 0 && index < m_images.size())
        m_images.removeAt(index);
    QTabBar::tabRemoved(index);
}

void CXPTabCtrl::wheelEvent(QWheelEvent* e)
{
    // The wheel does not change tabs here.
    e->ignore();
}

void CXPTabCtrl::InvalidateTabArea(const QRect& area)
{
    update(area);
}

void CXPTabCtrl::selectionChanged(int current)
{
    // m_shownSelection remembers what the last change showed, so the tab being left can be found
    // here.
    lastSelection = m_shownSelection;
    m_shownSelection = current;
    // Nothing is repainted on the first selection, when there was no previous tab, or when the
    // index is unchanged.
    if (lastSelection >= 0 && lastSelection != current) {
        // The area starts 2 px below the tab's top and ends 7 px below its bottom.
        InvalidateTabArea(tabRect(lastSelection).adjusted(0, 2, 0, 7));
        InvalidateTabArea(tabRect(current).adjusted(0, 2, 0, 7));
    }
}

void CXPTabCtrl::drawBackground(QPainter& dc, const QRect& client)
{
    // Pieces are copied 1:1, since each target takes its source's size, and later pieces overwrite
    // earlier ones. With a 20-px picture on a 100-px client, columns 0..17 go to x 0..17. Columns
    // 7..8 repeat at x 7, 9 and so on up to 97. Columns 10..19 then go to x 90..99.
    const int g = stripBackground.width();
    if (stripBackground.isNull() || g < 3)
        return;
    const int h = client.height();
    const int sourceHeight = std::min(h, stripBackground.height());
    const auto copy = [&](int x, const QRect& source) {
        StretchCopy(dc, QRect(QPoint(x, client.top()), source.size()), stripBackground, source);
    };
    copy(client.left(), QRect(0, 0, g - 2, sourceHeight));
    if (g >= 9)
        for (int x = 7; x + 2 < client.width(); x += 2)
            copy(client.left() + x, QRect(7, 0, 2, sourceHeight));
    const int endWidth = std::min(10, g);
    copy(client.left() + client.width() - endWidth, QRect(g - endWidth, 0, endWidth, sourceHeight));
}

void CXPTabCtrl::drawTab(QPainter& dc, const QRect& client, int index, bool selected)
{
    const QRect r = tabRect(index);
    // The face spans the client's full height, from 4 px right of the tab's left edge to its right
    // edge.
    const QRect a(QPoint(r.left() + 4, client.top()), QPoint(r.right(), client.bottom()));
    const int half = tabFace.width() / 2;
    // The left half of the face is the selected look and the right half the unselected one.
    const int x0 = selected ? 0 : half;
    const int h = tabFace.height();
    // half must exceed 6 so that the stretched middle slice (half - 6 columns) is not empty. With
    // a 48-px face, the selected edges are columns 0..2 and 21..23, and columns 3..20 stretch
    // between them.
    if (!tabFace.isNull() && half > 6) {
        DrawColorKeyed(dc, QRect(a.left(), a.top(), 3, a.height()), tabFace, QRect(x0, 0, 3, h));
        StretchCopy(dc, QRect(a.left() + 3, a.top(), a.width() - 6, a.height()), tabFace,
                    QRect(x0 + 3, 0, half - 6, h));
        DrawColorKeyed(dc, QRect(a.left() + a.width() - 3, a.top(), 3, a.height()), tabFace,
                       QRect(x0 + half - 3, 0, 3, h));
    }

    QRect t = a;
    const int image = ItemImage(index);
    if (image >= 0) {
        if (iconCount > 0 && !iconStrip.isNull()) {
            // Icons have equal widths: a 112-px strip with 7 icons gives 16, so image 2 is columns
            // 32..47, drawn unstretched 3 px in and 5 px down.
            const int w = iconStrip.width() / iconCount;
            DrawColorKeyed(dc, QRect(t.left() + 3, t.top() + 5, w, iconStrip.height()), iconStrip,
                           QRect(image * w, 0, w, iconStrip.height()));
        }
        // The text area narrows whenever the item has an icon number, even if no strip is loaded.
        t.setLeft(t.left() + 13);
        t.setRight(t.right() - 4);
    }
    const QString text = tabText(index).left(126);
    if (!text.isEmpty()) {
        t.setTop(t.top() + 10);
        t.setBottom(t.bottom() + 5);
        // save and restore keep this font and pen from reaching the next tab's drawing.
        dc.save();
        dc.setFont(CreateGdiFont(QStringLiteral("system"), 14, 0, 700));
        dc.setPen(Qt::black);
        dc.drawText(t, Qt::AlignHCenter | Qt::AlignTop, text);
        dc.restore();
    }
    if (selected && hasFocus())
        DrawFocusMark(dc, QRectF(a.adjusted(1, 3, -1, 0)));
}

void CXPTabCtrl::focusInEvent(QFocusEvent* e)
{
    QTabBar::focusInEvent(e);
    // The focus mark depends on hasFocus, so the whole bar is repainted when focus comes or goes.
    update();
}

void CXPTabCtrl::focusOutEvent(QFocusEvent* e)
{
    QTabBar::focusOutEvent(e);
    update();
}

void CXPTabCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect();
    // dc is declared after painter, so it is destroyed first and copies its picture while painter
    // is still active. The early return for zero tabs still delivers the background.
    CMemDC dc(client, &painter);
    drawBackground(dc, client);
    if (count() == 0)
        return;
    const int selected = currentIndex();
    for (int i = 0; i < count(); ++i)
        if (i != selected)
            drawTab(dc, client, i, false);
    // The selected tab is drawn after all the others.
    if (selected >= 0)
        drawTab(dc, client, selected, true);
}
