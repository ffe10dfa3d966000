#pragma once

#include <qpdf/QPDFMatrix.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <string>
#include <vector>

// Text that a page draws where a clip hides it completely: the part of a cell's
// text that runs on under its neighbour, a line of a wrapped cell below a row too
// low for it, the rest of a long line beyond the page's edge. Nobody sees it, but
// a reader finds and copies it, and the office's own PDF export keeps it.
// Ghostscript's PDF writer leaves out every glyph that lies wholly outside the
// clip in force, so such text is lost on the way unless it is given back.
namespace HiddenText {

// Strings that follow each other in one text operator and are all hidden.
struct Run
{
    QPDFObjectHandle font; // the font dictionary the page draws them with
    double fontSize = 0;
    double charSpacing = 0;
    double wordSpacing = 0;
    double horizontalScale = 100;
    double rise = 0;
    // The text matrix at the first glyph, with the page's transformation applied:
    // from text space straight to the page's default space.
    QPDFMatrix matrix;
    // The operand of a TJ operator, without its brackets: the glyphs' codes as hex
    // strings, with the page's own adjustments between them.
    std::string glyphs;
};

// The hidden runs of page, in the page's content and in the forms it draws. As
// Ghostscript judges them, each string of a text operator counts as a whole: it is
// hidden when the boxes of all its glyphs lie wholly outside the bounding box of
// the clip in force (the page's media box is the first clip), a glyph's box being
// the font's bounding box at the glyph's origin. A string that a clip cuts in part
// is still on the page and never counts as hidden. Text that the page draws
// invisible is not looked at, and neither is text in a font whose codes are more
// than one byte long.
std::vector<Run> HiddenRuns(QPDFPageObjectHelper page);

// Content that draws runs invisibly at their places, moved by (dx, dy); fontNames
// holds the name each run's font has in the resources of that content. The
// graphics state is the same after it as before it.
std::string InvisibleText(const std::vector<Run>& runs, const std::vector<std::string>& fontNames,
                          double dx, double dy);

} // namespace HiddenText
