/*
 * Finds text that a page draws where its clip hides it, and writes content that draws that text
 * again invisibly. HiddenRuns walks the page's content with a Walker, a qpdf parser callback that
 * tracks the current matrix, a bounding-box clip, the text state and the font. It goes into form
 * XObjects with walkers of their own, which share the run list, the font cache and the set of
 * forms being drawn. For each string, show() unions the font's box at every glyph origin and
 * compares it with the clip, and consecutive wholly hidden strings are gathered into one Run.
 * InvisibleText turns each Run back into Tf, Tc, Tw, Tz, Ts, Tm and TJ operators in text render
 * mode 3.
 */
#include "HiddenText.h"

#include <qpdf/Buffer.hh>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace HiddenText {
namespace {

// An upright box in the page's default space; x0 > x1 is an empty one.
struct Box
{
    // A default Box has x1 below x0, so it starts empty, and the first add() turns it into the
    // single point given.
    double x0 = 0;
    double y0 = 0;
    double x1 = -1;
    double y1 = -1;

    bool empty() const { return x0 > x1 || y0 > y1; }
    void add(double x, double y)
    {
        if (empty()) {
            *this = {x, y, x, y};
            return;
        }
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // There is no overlap check: boxes that do not meet give an empty box, as x 0..10 with x
    // 20..30 gives 20..10, and apart() then treats that box as hiding everything.
    Box intersected(const Box& other) const
    {
        return {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1),
                std::min(y1, other.y1)};
    }
    // Whether other lies wholly outside this box.
    bool apart(const Box& other) const
    {
        // An empty box is apart from any other, so a clip that has shrunk to nothing hides every
        // string.
        return empty() || other.x1 < x0 || other.x0 > x1 || other.y1 < y0 || other.y0 > y1;
    }
};

Box boxOf(const QPDFObjectHandle::Rectangle& r)
{
    return {std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx),
            std::max(r.lly, r.ury)};
}

// What a simple font says about the size of its glyphs, in text space units of a
// font size of 1.
struct FontMetrics
{
    bool usable = false; // a simple font: one byte a glyph
    int firstChar = 0;
    std::vector<double> widths;
    double missingWidth = 0;
    // Where any glyph of the font may reach from its origin: the font's bounding box.
    QPDFObjectHandle::Rectangle box{-0.5, -0.3, 1.2, 1.1};

    // Codes below FirstChar or past the end of Widths fall back to MissingWidth: with firstChar 32
    // and 95 widths, code 65 reads widths[33] and code 20 gets missingWidth.
    double width(int code) const
    {
        const int i = code - firstChar;
        return i >= 0 && i < static_cast<int>(widths.size()) ? widths[static_cast<size_t>(i)]
                                                             : missingWidth;
    }
};

// Any non-number, a null handle included, yields fallback.
double numberOr(QPDFObjectHandle value, double fallback)
{
    return value.isNumber() ? value.getNumericValue() : fallback;
}

// The glyphs' bounding box in a TrueType font program's 'head' table, in text space
// units of a font size of 1.
std::optional<QPDFObjectHandle::Rectangle> trueTypeBox(QPDFObjectHandle program)
{
    // Reads the sfnt table directory: the table count at byte 4, then 16-byte entries from byte
    // 12, each with its tag in bytes 0 to 3 and the table's offset in bytes 8 to 11, all
    // big-endian.
    const std::shared_ptr<Buffer> buffer = program.getStreamData();
    const unsigned char* data = buffer->getBuffer();
    const size_t size = buffer->getSize();
    const auto u16 = [&](size_t at) { return static_cast<unsigned>(data[at] << 8 | data[at + 1]); };
    const auto s16 = [&](size_t at) { return static_cast<int16_t>(u16(at)); };
    const auto u32 = [&](size_t at) { return static_cast<size_t>(u16(at)) << 16 | u16(at + 2); };
    // The twelve header bytes must be there, and the loop stops at the first entry that would run
    // past the data.
    if (size < 12)
        return std::nullopt;
    const size_t tables = u16(4);
    for (size_t i = 0; i < tables && 12 + 16 * (i + 1) <= size; ++i) {
        const size_t entry = 12 + 16 * i;
        if (std::memcmp(data + entry, "head", 4) != 0)
            continue;
        const size_t head = u32(entry + 8);
        // The head table must reach byte 44 to hold the box at bytes 36 to 43, and its units per
        // em at byte 18 must not be zero, because every coordinate is divided by it.
        if (head + 44 > size || u16(head + 18) == 0)
            return std::nullopt;
        const double em = u16(head + 18);
        // Font units are divided by units per em: with 1024 units per em, a yMax of 512 gives 0.5.
        return QPDFObjectHandle::Rectangle(s16(head + 36) / em, s16(head + 38) / em,
                                           s16(head + 40) / em, s16(head + 42) / em);
    }
    return std::nullopt;
}

FontMetrics metricsOf(QPDFObjectHandle font)
{
    FontMetrics m;
    // Type0 fonts and non-dictionaries stay unusable, so setFont() leaves no metrics and their
    // text is never measured.
    if (!font.isDictionary() || font.getKey("/Subtype").isNameAndEquals("/Type0"))
        return m;
    // Type 3 glyphs are measured in the font's own space; the others in thousandths.
    double scale = 0.001;
    double yScale = 0.001;
    QPDFObjectHandle fontMatrix = font.getKey("/FontMatrix");
    const bool type3 = font.getKey("/Subtype").isNameAndEquals("/Type3");
    if (type3) {
        // A Type 3 font without a six-item FontMatrix cannot be scaled, and it stays unusable.
        if (!fontMatrix.isArray() || fontMatrix.getArrayNItems() != 6)
            return m;
        // Only a and d are taken: for a FontMatrix with a = 0.01, a width of 50 becomes 0.5.
        scale = numberOr(fontMatrix.getArrayItem(0), 0.001);
        yScale = numberOr(fontMatrix.getArrayItem(3), 0.001);
    }
    m.usable = true;
    // A missing FirstChar counts as 0, and widths that are not numbers count as 0.
    m.firstChar =
        font.getKey("/FirstChar").isInteger() ? font.getKey("/FirstChar").getIntValueAsInt() : 0;
    QPDFObjectHandle widths = font.getKey("/Widths");
    if (widths.isArray())
        for (QPDFObjectHandle w : widths.getArrayAsVector())
            m.widths.push_back(numberOr(w, 0) * scale);
    QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
    if (descriptor.isDictionary())
        m.missingWidth = numberOr(descriptor.getKey("/MissingWidth"), 0) * scale;
    // Ghostscript measures a glyph by the bounding box of the font program it
    // loads: for an embedded TrueType font the one in its 'head' table, which for a
    // subset is often far smaller than what the descriptor says.
    std::optional<QPDFObjectHandle::Rectangle> box;
    if (descriptor.isDictionary() && descriptor.getKey("/FontFile2").isStream())
        box = trueTypeBox(descriptor.getKey("/FontFile2"));
    QPDFObjectHandle bbox =
        type3 ? font.getKey("/FontBBox")
              : (descriptor.isDictionary() ? descriptor.getKey("/FontBBox") : QPDFObjectHandle());
    // The FontBBox is used only when no embedded TrueType box was found, and it is scaled like the
    // widths.
    if (!box && bbox.isRectangle()) {
        const Box b = boxOf(bbox.getArrayAsRectangle());
        box = QPDFObjectHandle::Rectangle(b.x0 * scale, b.y0 * yScale, b.x1 * scale, b.y1 * yScale);
    }
    // A box with no area, from either source, is dropped and the default box stays.
    if (box && box->urx > box->llx && box->ury > box->lly)
        m.box = *box;
    return m;
}

// The state that places glyphs and clips them. q copies all of it, so Q restores clip, matrix and
// font together. metrics points into the shared font cache, a std::map, whose elements keep their
// address while others are inserted.
struct GraphicsState
{
    QPDFMatrix ctm;
    // HiddenRuns starts this at the media box; within a walk it is only intersected, apart from Q
    // restoring a saved one.
    Box clip;
    QPDFObjectHandle font;
    const FontMetrics* metrics = nullptr;
    double fontSize = 0;
    double charSpacing = 0;
    double wordSpacing = 0;
    double horizontalScale = 1;
    double leading = 0;
    double rise = 0;
    int renderMode = 0;
};

// Writes each byte as two lowercase hex digits, high nibble first, inside angle brackets: byte 171
// gives "ab".
std::string hexOf(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex = "<";
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex + ">";
}

// Prints at most four decimals, then trims trailing zeros and a bare point: 1.5 gives "1.5" and 2
// gives "2". -0.00001 prints as "-0.0000", is trimmed to "-0" and becomes "0".
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string s = text;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

// Follows the page's content as a reader would draw it, keeping only what decides
// where glyphs land and what clips them.
class Walker final : public QPDFObjectHandle::ParserCallbacks
{
public:
    // runs, fonts and forms are shared with the caller and with the walkers of nested forms, so
    // they must outlive the walker.
    Walker(GraphicsState start, QPDFObjectHandle resources, std::vector<Run>& runs,
           std::map<QPDFObjGen, FontMetrics>& fonts, std::set<QPDFObjGen>& forms)
        : m_state(std::move(start)), m_resources(std::move(resources)), m_runs(runs),
          m_fonts(fonts), m_forms(forms)
    {
    }

    // Operands arrive before their operator and gather until it comes; they are dropped after it,
    // whether or not operate() used them.
    void handleObject(QPDFObjectHandle object) override
    {
        if (!object.isOperator()) {
            m_operands.push_back(object);
            return;
        }
        operate(object.getOperatorValue());
        m_operands.clear();
    }
    void handleEOF() override {}

private:
    // A missing or non-number operand reads as 0, so operators that do not check hasNumbers act on
    // zeros.
    double operand(size_t i) { return i < m_operands.size() ? numberOr(m_operands[i], 0) : 0; }
    // The resource of kind ("/Font", "/XObject") that the first operand names; a null
    // handle when there is none.
    QPDFObjectHandle namedResource(const char* kind);
    bool hasNumbers(size_t count)
    {
        if (m_operands.size() < count)
            return false;
        for (size_t i = m_operands.size() - count; i < m_operands.size(); ++i)
            if (!m_operands[i].isNumber())
                return false;
        return true;
    }
    QPDFMatrix matrixOperand()
    {
        return {operand(0), operand(1), operand(2), operand(3), operand(4), operand(5)};
    }
    // Points are transformed by the CTM in force when they are given and gathered into a box in
    // default space; control points are included too.
    void addPoints(size_t count)
    {
        if (!hasNumbers(2 * count))
            return;
        for (size_t i = 0; i < count; ++i) {
            double x = 0;
            double y = 0;
            m_state.ctm.transform(operand(2 * i), operand(2 * i + 1), x, y);
            m_path.add(x, y);
        }
    }
    // Translates the line matrix and starts the text matrix afresh from it, so advances along the
    // old line are dropped.
    void moveText(double tx, double ty)
    {
        m_lineMatrix.concat(QPDFMatrix(1, 0, 0, 1, tx, ty));
        m_textMatrix = m_lineMatrix;
    }
    // T*, ' and " move down by the leading that TL or TD set.
    void nextLine() { moveText(0, -m_state.leading); }

    void operate(const std::string& op);
    void setFont();
    void drawForm();
    void show(QPDFObjectHandle text);
    void closeRun();

    GraphicsState m_state;
    std::vector<GraphicsState> m_saved;
    QPDFObjectHandle m_resources;
    std::vector<Run>& m_runs;
    std::map<QPDFObjGen, FontMetrics>& m_fonts;
    std::set<QPDFObjGen>& m_forms; // the forms being drawn, against a form drawing itself
    std::vector<QPDFObjectHandle> m_operands;
    // The bounding box of the path built since the last painting operator, in default space.
    Box m_path;
    // W and W* only mark the path; the clip narrows at the next painting operator.
    bool m_clipPending = false;
    QPDFMatrix m_textMatrix;
    QPDFMatrix m_lineMatrix;
    // While m_inRun is set, m_run is being gathered, and closeRun() moves it into m_runs.
    Run m_run;
    std::string m_runBytes; // the codes of the run not yet in m_run.glyphs
    bool m_inRun = false;
};

void Walker::operate(const std::string& op)
{
    if (op == "q") {
        // The text and line matrices are not saved, since they are not part of the graphics state.
        m_saved.push_back(m_state);
    } else if (op == "Q") {
        // An unbalanced Q is ignored.
        if (!m_saved.empty()) {
            m_state = m_saved.back();
            m_saved.pop_back();
        }
    } else if (op == "cm") {
        if (hasNumbers(6))
            m_state.ctm.concat(matrixOperand());
    } else if (op == "m" || op == "l") {
        addPoints(1);
    } else if (op == "c") {
        addPoints(3);
    } else if (op == "v" || op == "y") {
        addPoints(2);
    } else if (op == "re") {
        // The rectangle's four corners go through the CTM, and their box stands for it.
        if (hasNumbers(4)) {
            const double x = operand(0);
            const double y = operand(1);
            const QPDFObjectHandle::Rectangle r(x, y, x + operand(2), y + operand(3));
            const Box b = boxOf(m_state.ctm.transformRectangle(r));
            m_path.add(b.x0, b.y0);
            m_path.add(b.x1, b.y1);
        }
    } else if (op == "W" || op == "W*") {
        m_clipPending = true;
    } else if (op == "n" || op == "f" || op == "F" || op == "f*" || op == "S" || op == "s" ||
               op == "B" || op == "B*" || op == "b" || op == "b*") {
        // The clip is intersected with the path's box, so a clip path is judged only by its
        // bounding box. A fill or stroke without W leaves the clip alone, and every painting
        // operator ends the path.
        if (m_clipPending && !m_path.empty())
            m_state.clip = m_state.clip.intersected(m_path);
        m_clipPending = false;
        m_path = Box();
    } else if (op == "BT") {
        // Each text object starts from the identity matrix.
        m_textMatrix = QPDFMatrix();
        m_lineMatrix = QPDFMatrix();
    } else if (op == "Tc") {
        m_state.charSpacing = operand(0);
    } else if (op == "Tw") {
        m_state.wordSpacing = operand(0);
    } else if (op == "Tz") {
        // Kept as a factor: Tz 80 gives 0.8.
        m_state.horizontalScale = operand(0) / 100;
    } else if (op == "TL") {
        m_state.leading = operand(0);
    } else if (op == "Ts") {
        m_state.rise = operand(0);
    } else if (op == "Tr") {
        m_state.renderMode = static_cast<int>(operand(0));
    } else if (op == "Tf") {
        setFont();
    } else if (op == "Td") {
        if (hasNumbers(2))
            moveText(operand(0), operand(1));
    } else if (op == "TD") {
        if (hasNumbers(2)) {
            // TD also sets the leading to minus ty: TD 0 -14 sets a leading of 14.
            m_state.leading = -operand(1);
            moveText(operand(0), operand(1));
        }
    } else if (op == "Tm") {
        if (hasNumbers(6)) {
            m_lineMatrix = matrixOperand();
            m_textMatrix = m_lineMatrix;
        }
    } else if (op == "T*") {
        nextLine();
    } else if (op == "Tj" || op == "TJ") {
        // The string or array to show is the last operand.
        if (!m_operands.empty())
            show(m_operands.back());
    } else if (op == "'") {
        nextLine();
        if (!m_operands.empty())
            show(m_operands.back());
    } else if (op == "\"") {
        // The " operator takes word spacing, character spacing and a string, and it acts only when
        // given exactly three operands.
        if (m_operands.size() == 3) {
            m_state.wordSpacing = operand(0);
            m_state.charSpacing = operand(1);
            nextLine();
            show(m_operands.back());
        }
    } else if (op == "Do") {
        drawForm();
    }
}

QPDFObjectHandle Walker::namedResource(const char* kind)
{
    // Only a name as the first operand is looked up, in this walker's resources, which for a form
    // may be its parent's.
    if (m_operands.empty() || !m_operands[0].isName() || !m_resources.isDictionary())
        return QPDFObjectHandle();
    QPDFObjectHandle all = m_resources.getKey(kind);
    if (!all.isDictionary())
        return QPDFObjectHandle();
    return all.getKey(m_operands[0].getName());
}

void Walker::setFont()
{
    // The old font is dropped first, so a Tf that names an unknown or unusable font leaves no
    // metrics and show() skips text until the next usable Tf.
    m_state.font = QPDFObjectHandle();
    m_state.metrics = nullptr;
    m_state.fontSize = operand(1);
    QPDFObjectHandle font = namedResource("/Font");
    // Fonts are cached by object id, so only indirect font dictionaries are measured.
    if (!font.isDictionary() || !font.isIndirect())
        return;
    auto found = m_fonts.find(font.getObjGen());
    if (found == m_fonts.end())
        found = m_fonts.emplace(font.getObjGen(), metricsOf(font)).first;
    if (!found->second.usable)
        return;
    m_state.font = font;
    m_state.metrics = &found->second;
}

void Walker::drawForm()
{
    QPDFObjectHandle form = namedResource("/XObject");
    // A form already being drawn higher up is skipped, so a form that draws itself, directly or
    // through others, cannot recurse without end.
    if (!form.isStream() || !form.getDict().getKey("/Subtype").isNameAndEquals("/Form") ||
        m_forms.count(form.getObjGen()) != 0)
        return;
    QPDFObjectHandle dict = form.getDict();
    // The form draws in a copy of the state: its Matrix joins the CTM, and its BBox, mapped to
    // default space, narrows the clip. Nothing it changes reaches back.
    GraphicsState inner = m_state;
    if (dict.getKey("/Matrix").isMatrix())
        inner.ctm.concat(QPDFMatrix(dict.getKey("/Matrix").getArrayAsMatrix()));
    if (dict.getKey("/BBox").isRectangle())
        inner.clip = inner.clip.intersected(
            boxOf(inner.ctm.transformRectangle(dict.getKey("/BBox").getArrayAsRectangle())));
    QPDFObjectHandle resources =
        dict.getKey("/Resources").isDictionary() ? dict.getKey("/Resources") : m_resources;
    // The form is marked only while its walker runs, so the same form drawn twice in a row is
    // walked both times.
    m_forms.insert(form.getObjGen());
    Walker walker(inner, resources, m_runs, m_fonts, m_forms);
    QPDFPageObjectHelper(form).parseContents(&walker);
    m_forms.erase(form.getObjGen());
}

void Walker::closeRun()
{
    if (!m_inRun)
        return;
    // Flushes the bytes not yet encoded, then stores the run. With no run open it does nothing, so
    // it can be called wherever a run must end.
    if (!m_runBytes.empty())
        m_run.glyphs += hexOf(m_runBytes);
    m_runBytes.clear();
    m_runs.push_back(m_run);
    m_inRun = false;
}

void Walker::show(QPDFObjectHandle text)
{
    if (m_state.metrics == nullptr)
        return;
    const FontMetrics& metrics = *m_state.metrics;
    // Modes 3 and 7 paint nothing, so their strings never form runs, but they are still measured
    // so that the matrix advances past them.
    const bool invisible = m_state.renderMode == 3 || m_state.renderMode == 7;
    const double size = m_state.fontSize;
    const double scale = m_state.horizontalScale;
    // Text space of a font size of 1 to the page's default space, at the current glyph.
    const auto glyphSpace = [&] {
        QPDFMatrix m = m_state.ctm;
        m.concat(m_textMatrix);
        // Scales by font size and horizontal scale and lifts by the rise: at size 10 and Tz 50, a
        // glyph 1 unit wide spans 5 units under identity matrices.
        m.concat(QPDFMatrix(size * scale, 0, 0, size, 0, m_state.rise));
        return m;
    };

    std::vector<QPDFObjectHandle> items;
    if (text.isArray())
        items = text.getArrayAsVector();
    else
        items.push_back(text);
    for (QPDFObjectHandle item : items) {
        // A TJ number moves the next glyph left by thousandths of the font size: 250 at size 10
        // moves it 2.5 units.
        if (item.isNumber()) {
            const double adjustment = item.getNumericValue();
            m_textMatrix.concat(QPDFMatrix(1, 0, 0, 1, -adjustment / 1000 * size * scale, 0));
            // Inside a run, the number is written between hex strings so that the copy keeps the
            // spacing. Outside a run, it only moves the matrix, which a later run starts from.
            if (m_inRun) {
                if (!m_runBytes.empty())
                    m_run.glyphs += hexOf(m_runBytes);
                m_runBytes.clear();
                m_run.glyphs += " " + number(adjustment) + " ";
            }
            continue;
        }
        if (!item.isString())
            continue;
        // Ghostscript judges each string as a whole, by the boxes of its glyphs
        // that the font's bounding box gives: a string is left out only when all
        // of them lie outside the clip.
        const QPDFMatrix start = m_textMatrix;
        Box reach;
        // start holds the matrix before the first glyph, the run's position if this string opens
        // one.
        for (const char byte : item.getStringValue()) {
            const auto code = static_cast<unsigned char>(byte);
            // Each glyph's box is the font's box placed at that glyph's origin, taken before the
            // advance.
            const Box b = boxOf(glyphSpace().transformRectangle(metrics.box));
            reach.add(b.x0, b.y0);
            reach.add(b.x1, b.y1);
            // The advance is the width times the size, plus Tc, plus Tw for byte 32 only, all
            // times the horizontal scale: width 0.5, size 10, Tc 1 and Tz 100 give 6.
            const double advance = (metrics.width(code) * size + m_state.charSpacing +
                                    (code == 32 ? m_state.wordSpacing : 0)) *
                                   scale;
            m_textMatrix.concat(QPDFMatrix(1, 0, 0, 1, advance, 0));
        }
        // A string whose reach meets the clip at all is drawn, so it ends any open run; an empty
        // string, whose reach is empty, ends one too.
        if (invisible || reach.empty() || !m_state.clip.apart(reach)) {
            closeRun();
            continue;
        }
        // A hidden string with no run open starts one and copies the text state that InvisibleText
        // must set again; later hidden strings only add their bytes.
        if (!m_inRun) {
            m_run = Run();
            m_run.font = m_state.font;
            m_run.fontSize = size;
            m_run.charSpacing = m_state.charSpacing;
            m_run.wordSpacing = m_state.wordSpacing;
            m_run.horizontalScale = scale * 100;
            m_run.rise = m_state.rise;
            m_run.matrix = m_state.ctm;
            m_run.matrix.concat(start);
            m_inRun = true;
        }
        // Adjacent hidden strings with no number between them merge into one hex string.
        m_runBytes += item.getStringValue();
    }
    // A run never spans two text operators.
    closeRun();
}

} // namespace

std::vector<Run> HiddenRuns(QPDFPageObjectHelper page)
{
    std::vector<Run> runs;
    GraphicsState start;
    // The media box is the first clip, so a glyph wholly beyond it counts as hidden.
    start.clip = boxOf(page.getMediaBox().getArrayAsRectangle());
    // The font cache lasts for this call and is shared by all walkers, so each font is measured
    // once per page.
    std::map<QPDFObjGen, FontMetrics> fonts;
    std::set<QPDFObjGen> forms;
    // getAttribute also finds Resources inherited from the page tree above.
    Walker walker(start, page.getAttribute("/Resources", false), runs, fonts, forms);
    page.parseContents(&walker);
    return runs;
}

std::string InvisibleText(const std::vector<Run>& runs, const std::vector<std::string>& fontNames,
                          double dx, double dy)
{
    // Mode 3 draws nothing visible, and q ... Q keeps it and the rest of the state from reaching
    // the content after.
    std::string content = "q\nBT\n3 Tr\n";
    // Runs and names pair by index, and runs past the end of fontNames are left out.
    for (size_t i = 0; i < runs.size() && i < fontNames.size(); ++i) {
        const Run& run = runs[i];
        const QPDFMatrix& m = run.matrix;
        // Only the translation changes, because the run matrix maps to default space: a run at e =
        // 100 with dx = 20 lands at 120.
        const QPDFMatrix moved(m.a, m.b, m.c, m.d, m.e + dx, m.f + dy);
        // Every text state value is set for each run, and Tm is set absolutely, so no run depends
        // on the one before.
        content += fontNames[i] + " " + number(run.fontSize) + " Tf " + number(run.charSpacing) +
                   " Tc " + number(run.wordSpacing) + " Tw " + number(run.horizontalScale) +
                   " Tz " + number(run.rise) + " Ts " + number(moved.a) + " " + number(moved.b) +
                   " " + number(moved.c) + " " + number(moved.d) + " " + number(moved.e) + " " +
                   number(moved.f) + " Tm [" + run.glyphs + "] TJ\n";
    }
    return content + "ET\nQ\n";
}

} // namespace HiddenText
