#include "ReportEngine.h"

#include "TextFitting.h"

#include "core/Estado.h"
#include "core/ImporteImpreso.h"
#include "core/Traduccion.h"
#include "data/DatabaseFiles.h"
#include "platform/MessageSink.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QGlyphRun>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QSaveFile>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace pexalo::reports {
namespace {

const QString pageNumberCode = QStringLiteral("%p");
const QString pageCountCode = QStringLiteral("%P");
const QString dateCode = QStringLiteral("%D");

// One instance of a level: a row of it, or a group of rows of a grouping
// level; the report itself is the one instance of level -1. Rows of the
// innermost level are not kept as nodes (a long list would hold one per
// row): a node names the range of them it holds, and one is made for a row
// only while that row is printed.
struct Node {
    int level = 0;
    int row = -1;                      // -1: a group without rows (an empty total level)
    const RecordTree *rows = nullptr;  // the rows `row` belongs to, kept by the paginator
    QList<Node> children;              // the next level's instances, unless that is the innermost
    const RecordTree *leaves = nullptr; // the innermost level's rows below, when it is the next
    int leafFirst = 0;
    int leafCount = 0;
    const Node *parent = nullptr; // set once the whole tree stands
};

Node nodeOf(int level, int row, const RecordTree *rows)
{
    Node node;
    node.level = level;
    node.row = row;
    node.rows = rows;
    return node;
}

// How a column of a level is read: a stored field, or an amount worked out
// from the row's fields (ComputedAmount).
struct ColumnReader {
    int field = -1; // -1 with no amount: the level has no rows to read
    const ComputedAmount *amount = nullptr;
    QList<int> operands;
};

QVariant readColumn(const ColumnReader &reader, const RecordTree &rows, int row)
{
    if (!reader.amount)
        return reader.field < 0 ? QVariant() : rows.value(row, reader.field);
    if (reader.amount->kind == ComputedAmount::Kind::LineAmount) {
        const QVariant quantity = rows.value(row, reader.operands.at(0));
        const QVariant price = rows.value(row, reader.operands.at(1));
        if (quantity.isNull() || price.isNull())
            return {};
        return ImporteImpreso::producto(quantity.toDouble(), price.toDouble()).valor();
    }
    ImporteImpreso total;
    bool any = false;
    for (const int operand : reader.operands) {
        const QVariant amount = rows.value(row, operand);
        if (amount.isNull())
            continue;
        total += ImporteImpreso(amount.toDouble());
        any = true;
    }
    return any ? QVariant(total.valor()) : QVariant();
}

__extension__ typedef __int128 Units;

// Figures added as they print: each cut to `decimals` as formatValue cuts it
// and counted in whole units of its last decimal, so that no binary remainder
// builds up; with no decimals (a column printed as it is), as stored.
class FigureSum {
public:
    explicit FigureSum(int decimals)
        : m_decimals(decimals)
        , m_scale(std::pow(10.0, std::max(decimals, 0)))
    {
    }

    void add(double value)
    {
        m_stored += value;
        if (m_decimals < 0)
            return;
        // Beyond what the units count, the sum as stored.
        const double units = std::round(redondeoImpreso(value, m_decimals) * m_scale);
        if (std::fabs(units) < 1e36)
            m_units += static_cast<Units>(units);
        else
            m_decimals = -1;
    }
    double total() const
    {
        return m_decimals < 0 ? m_stored : static_cast<double>(m_units) / m_scale;
    }

private:
    int m_decimals;
    double m_scale;
    Units m_units = 0;
    double m_stored = 0.0;
};

// A band of the body as the plan orders it: what it prints. The detail rows
// of one node are one entry. Heights and items are made again when a page
// is laid out, so that the plan keeps nothing per row.
struct BodyEntry {
    const struct PreparedBand *band = nullptr; // nullptr: the "no rows" line
    const Node *node = nullptr;                // the group it prints, or the node holding the rows
    bool scoped = false;                       // functions total over `node` (or the row)
    bool keepWithNext = false;
    int rows = 0; // detail rows: the band once per row of the node's leaves; 0: once
};

// A band printed at one place of the body: an entry and, for detail rows, the row.
struct BodyPlace {
    size_t entry = 0;
    int row = 0;
    bool operator==(const BodyPlace &) const = default;
};

// A band printed once: its items positioned from the band's top.
struct BandInstance {
    const ReportBand *band = nullptr;
    double height = 0.0;
    QList<PageItem> items;
    bool keepWithNext = false;
};

} // namespace
} // namespace pexalo::reports

Q_DECLARE_TYPEINFO(pexalo::reports::BandInstance, Q_RELOCATABLE_TYPE);

namespace pexalo::reports {
namespace {

// Characters below the combining marks (U+0300): most business text, looked
// up in a table of the font instead of the font engine.
constexpr char16_t tableEnd = 0x300;
constexpr char16_t tableStart = 0x20;

// A font as the device draws it, with its glyphs at the device's resolution.
struct DeviceFont {
    double pointSize = 0.0;
    bool bold = false;
    bool italic = false;
    QFont font;
    QRawFont raw;
    double widest = 0.0; // the widest character, device pixels
    // Per character from tableStart, filled as each is first printed: the
    // whole range up front would load hundreds of glyphs from the font file
    // that a report never prints, and keep them.
    mutable QList<quint32> glyphOf; // unknownGlyph until then
    mutable QList<double> advanceOf;
};

constexpr quint32 unknownGlyph = 0xffffffffu;

void learnCharacter(const DeviceFont &font, qsizetype entry)
{
    const QList<quint32> glyph
        = font.raw.glyphIndexesForString(QString(QChar(char16_t(tableStart + entry))));
    font.glyphOf[entry] = glyph.value(0);
    font.advanceOf[entry]
        = glyph.isEmpty() ? 0.0 : font.raw.advancesForGlyphIndexes(glyph).value(0).x();
}

// A control with its geometry in device pixels and its font, worked out once per band.
struct PreparedControl {
    const ReportControl *control = nullptr;
    QRectF rect;
    double lineWidth = 0.0;
    int font = -1;
};

struct PreparedBand {
    const ReportBand *band = nullptr;
    double height = 0.0;
    bool grows = false; // a growing field may make an instance taller
    QList<PreparedControl> controls; // boxes first: they stand behind the rest
};

bool isText(ControlKind kind)
{
    return kind == ControlKind::Label || kind == ControlKind::Field
        || kind == ControlKind::Function;
}

bool inTable(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < tableStart || c.unicode() >= tableEnd)
            return false;
    }
    return true;
}

// Scripts whose text is one glyph per character, left to right, so that the
// font's own glyphs and advances place it as shaping would.
bool needsNoShaping(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.isSurrogate() || c.isMark())
            return false;
        switch (c.script()) {
        case QChar::Script_Common:
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic: break;
        default: return false;
        }
    }
    return true;
}

// A line's glyphs and their advances in the font at its size. False when
// QPainter lays the text out: a script that is shaped, or a character the
// font lacks (QPainter finds another font).
bool glyphsOf(const DeviceFont &font, const QString &text, QList<quint32> &glyphs,
              QVarLengthArray<double, 64> &advances)
{
    glyphs.clear();
    advances.clear();
    if (!font.raw.isValid())
        return false;
    const qsizetype length = text.size();
    if (!font.glyphOf.isEmpty() && inTable(text)) {
        glyphs.resize(length);
        advances.resize(length);
        const QChar *characters = text.constData();
        for (qsizetype i = 0; i < length; ++i) {
            const char16_t entry = characters[i].unicode() - tableStart;
            if (font.glyphOf[entry] == unknownGlyph)
                learnCharacter(font, entry);
            glyphs[i] = font.glyphOf[entry];
            advances[i] = font.advanceOf[entry];
        }
    } else if (needsNoShaping(text)) {
        glyphs = font.raw.glyphIndexesForString(text);
        for (const QPointF &advance : font.raw.advancesForGlyphIndexes(glyphs))
            advances.append(advance.x());
    } else {
        return false;
    }
    return !glyphs.contains(0u);
}

double sum(const QVarLengthArray<double, 64> &advances)
{
    return std::accumulate(advances.begin(), advances.end(), 0.0);
}

QFont scaled(QFont font, double scale)
{
    if (scale != 1.0)
        font.setPointSizeF(font.pointSizeF() * scale);
    return font;
}

// Tells the progress, when there is one; throws ReportStopped when it says stop.
void tell(const ReportProgress &progress, ReportStep step, int done, int total)
{
    if (progress && !progress(step, done, total))
        throw ReportStopped();
}

class Paginator {
public:
    Paginator(const ReportLayout &layout, const QPaintDevice &device, const ReportContext &context)
        : m_layout(layout)
        , m_device(device)
        , m_context(context)
        , m_dpi(device.logicalDpiY())
        , m_currencySymbol(context.grouped.currencySymbol())
    {
    }

    // Builds the levels and places every band of the body on its page,
    // keeping no items; the page count is then known. The rows must last
    // until the last page is made.
    int plan(const RecordTree &rows, const ReportProgress &progress);
    // The fonts and page of the device, without pages: what painting needs
    // before the first page.
    PageModel shell() const;
    // One page's items, made now.
    ReportPage page(int page) const;

private:
    double px(double millimetres) const { return millimetres * m_dpi / 25.4; }
    QRectF px(const QRectF &millimetres) const
    {
        return {px(millimetres.x()), px(millimetres.y()), px(millimetres.width()),
                px(millimetres.height())};
    }

    void findBands();
    const PreparedBand *prepare(const ReportBand &band);
    int fontIndex(const ReportControl &control);
    int levelIndex(const QString &name) const;
    QString levelName(int key) const;
    const ComputedAmount *computedAmount(int key, const QString &column) const;
    void buildLevel(Node &parent, int level, const RecordTree &tree, int first, int count);
    const ColumnReader &reader(int key, const RecordTree &tree, const QString &column) const;
    int sumDecimals(const ReportControl &control, int key) const;
    QVariant fieldValue(const ReportControl &control, const std::vector<const Node *> &stack) const;
    QVariant functionValue(const ReportControl &control, const Node *scope) const;
    QString textOf(const ReportControl &control, const std::vector<const Node *> &stack,
                   const Node *scope) const;
    double lineWidth(const DeviceFont &font, const QString &text, double scale) const;
    void fitToRect(PageItem &item, const DeviceFont &font,
                   std::optional<double> placedWidth = std::nullopt) const;
    void placeLine(PageItem &item, const DeviceFont &font, Qt::Alignment alignment) const;
    BandInstance instantiate(const PreparedBand &band, const std::vector<const Node *> &stack,
                             const Node *scope) const;
    // The same band's items appended to a page's list, moved down by `top`;
    // gives the band's height.
    double instantiateInto(QList<PageItem> &items, double top, const PreparedBand &band,
                           const std::vector<const Node *> &stack, const Node *scope) const;
    void planNode(const Node &node);
    void addEntry(const PreparedBand &band, const Node *node, bool scoped);
    BandInstance noRowsInstance();
    void pageBandInto(QList<PageItem> &items, double top, const PreparedBand &band, int page,
                      int pageCount) const;
    std::vector<const Node *> topStack() const;
    static std::vector<const Node *> stackOf(const Node *node);
    static void link(Node &node);
    Node leaf(const Node &holder, int offset) const;
    template<typename Visit>
    void forEachRow(const Node &node, int level, Visit &&visit) const;
    BodyPlace next(BodyPlace place) const;
    bool atEnd(BodyPlace place) const { return place.entry >= m_body.size(); }
    BandInstance instanceAt(BodyPlace place) const;
    double instanceInto(QList<PageItem> &items, double top, BodyPlace place) const;
    // At least as many items as the page's bands can hold.
    qsizetype itemsAtMost(int page) const;
    double heightAt(BodyPlace place) const;
    double bodyTop(int page) const;

    const ReportLayout &m_layout;
    const QPaintDevice &m_device;
    const ReportContext &m_context;
    const double m_dpi;
    // Amounts written with letters in their symbol ("Bs.") are figures still.
    const QString m_currencySymbol;

    QList<ReportLevel> m_levels;
    std::vector<std::unique_ptr<PreparedBand>> m_bands;
    std::vector<DeviceFont> m_fonts;
    const PreparedBand *m_reportHeader = nullptr;
    const PreparedBand *m_pageHeader = nullptr;
    const PreparedBand *m_pageFooter = nullptr;
    const PreparedBand *m_reportFooter = nullptr;
    const PreparedBand *m_detail = nullptr;
    QList<const PreparedBand *> m_groupHeaders; // per level
    QList<const PreparedBand *> m_groupFooters;

    // The child levels the nodes point into; a deque keeps them where they are.
    std::deque<RecordTree> m_trees;
    Node m_root = nodeOf(-1, -1, nullptr);
    Node m_firstRow; // the first top-level row, when the top level is the innermost
    std::vector<BodyEntry> m_body;
    std::vector<BodyPlace> m_pageStarts; // each page's first place
    BandInstance m_noRows;
    BandInstance m_reportHeaderInstance;
    double m_bodyBottom = 0.0;
    int m_pageCount = 1;
    int m_detailCount = 0;
    // Child levels that functions read and no band lists, keyed after the levels.
    QStringList m_sideLevels;
    // Per level key: column name -> how it is read.
    mutable QList<QHash<QString, ColumnReader>> m_readers;
    // Per Sum or Average: the decimals its figures print with (-1: as stored).
    mutable QHash<const ReportControl *, int> m_sumDecimals;
};

int Paginator::fontIndex(const ReportControl &control)
{
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        const DeviceFont &known = m_fonts[i];
        if (known.pointSize == control.pointSize && known.bold == control.bold
            && known.italic == control.italic)
            return int(i);
    }
    QFont font(m_layout.fontFamily);
    font.setPointSizeF(control.pointSize);
    font.setBold(control.bold);
    font.setItalic(control.italic);
    // Resolved for the device, so that its glyphs come at the device's size.
    const QFont deviceFont(font, &m_device);
    DeviceFont added{control.pointSize,
                     control.bold,
                     control.italic,
                     font,
                     QRawFont::fromFont(deviceFont),
                     QFontMetricsF(font, &m_device).maxWidth(),
                     {},
                     {}};
    if (added.raw.isValid()) {
        added.glyphOf = QList<quint32>(tableEnd - tableStart, unknownGlyph);
        added.advanceOf = QList<double>(tableEnd - tableStart, 0.0);
    }
    m_fonts.push_back(std::move(added));
    return int(m_fonts.size() - 1);
}

const PreparedBand *Paginator::prepare(const ReportBand &band)
{
    auto prepared = std::make_unique<PreparedBand>();
    prepared->band = &band;
    prepared->height = px(band.height);
    auto add = [&](const ReportControl &control) {
        prepared->controls.append({&control, px(control.geometry), px(control.lineWidth),
                                   isText(control.kind) ? fontIndex(control) : -1});
        prepared->grows = prepared->grows || (isText(control.kind) && control.grows);
    };
    for (const ReportControl &control : band.controls) {
        if (control.kind == ControlKind::Box)
            add(control);
    }
    for (const ReportControl &control : band.controls) {
        if (control.kind != ControlKind::Box)
            add(control);
    }
    m_bands.push_back(std::move(prepared));
    return m_bands.back().get();
}

void Paginator::findBands()
{
    m_groupHeaders = QList<const PreparedBand *>(m_levels.size(), nullptr);
    m_groupFooters = QList<const PreparedBand *>(m_levels.size(), nullptr);
    for (const ReportBand &band : m_layout.bands) {
        if (!band.visible)
            continue;
        for (const ReportControl &control : band.controls) {
            const QString side = control.level.toLower();
            if (control.kind == ControlKind::Function && !side.isEmpty()
                && levelIndex(side) < 0 && !m_sideLevels.contains(side))
                m_sideLevels.append(side);
        }
        switch (band.kind) {
        case BandKind::ReportHeader: m_reportHeader = prepare(band); break;
        case BandKind::PageHeader: m_pageHeader = prepare(band); break;
        case BandKind::PageFooter: m_pageFooter = prepare(band); break;
        case BandKind::ReportFooter: m_reportFooter = prepare(band); break;
        case BandKind::Detail: m_detail = prepare(band); break;
        case BandKind::GroupHeader:
        case BandKind::GroupFooter: {
            const int level = levelIndex(band.level);
            if (level < 0 || level == m_levels.size() - 1)
                throw ReportError(Traducir(QStringLiteral("La sección %1 no corresponde a "
                                                          "ningún nivel del informe."))
                                      .arg(band.name)
                                      .toStdString());
            (band.kind == BandKind::GroupHeader ? m_groupHeaders : m_groupFooters)[level]
                = prepare(band);
            break;
        }
        }
    }
}

int Paginator::levelIndex(const QString &name) const
{
    for (int i = 0; i < m_levels.size(); ++i) {
        if (m_levels.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString Paginator::levelName(int key) const
{
    return key < m_levels.size() ? m_levels.at(key).name : m_sideLevels.at(key - m_levels.size());
}

int fieldIndex(const RecordTree &tree, const QString &column)
{
    const int index = tree.rows().fieldIndex(column);
    if (index < 0)
        throw ReportError(
            Traducir(QStringLiteral("No se encontró el campo %1.")).arg(column).toStdString());
    return index;
}

// The amount the layout computes under that column of that level, if any.
const ComputedAmount *Paginator::computedAmount(int key, const QString &column) const
{
    const QString level = levelName(key);
    for (const ComputedAmount &amount : m_layout.amounts) {
        if (amount.level.compare(level, Qt::CaseInsensitive) == 0
            && amount.column.compare(column, Qt::CaseInsensitive) == 0)
            return &amount;
    }
    return nullptr;
}

// Every tree of one level holds the same fields: a column is looked up once.
const ColumnReader &Paginator::reader(int key, const RecordTree &tree, const QString &column) const
{
    static const ColumnReader none;
    if (!tree.rows().isOpen())
        return none;
    QHash<QString, ColumnReader> &known = m_readers[key];
    auto found = known.constFind(column);
    if (found != known.constEnd())
        return *found;
    ColumnReader made;
    made.amount = computedAmount(key, column);
    if (made.amount) {
        for (const QString &operand : made.amount->operands)
            made.operands.append(fieldIndex(tree, operand));
    } else {
        made.field = fieldIndex(tree, column);
    }
    return *known.insert(column, made);
}

// The decimals a Sum or Average adds its figures with: those of the first
// field that prints its column cut to decimals in a band of its level (the
// detail band for the innermost level); for a computed amount no band
// prints, its cents; otherwise none, the values as stored.
int Paginator::sumDecimals(const ReportControl &control, int key) const
{
    auto known = m_sumDecimals.constFind(&control);
    if (known != m_sumDecimals.constEnd())
        return *known;
    int decimals = -1;
    const int innermost = int(m_levels.size() - 1);
    for (const ReportBand &band : m_layout.bands) {
        if (decimals >= 0)
            break;
        if (!band.visible)
            continue;
        int bandLevel = -1;
        if (band.kind == BandKind::Detail)
            bandLevel = innermost;
        else if (band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter)
            bandLevel = levelIndex(band.level);
        for (const ReportControl &field : band.controls) {
            const bool cut = field.format.kind == DisplayFormat::Kind::Number
                || field.format.kind == DisplayFormat::Kind::Currency;
            const int level = field.level.isEmpty() ? bandLevel : levelIndex(field.level);
            if (field.kind == ControlKind::Field && cut && level == key
                && field.column.compare(control.column, Qt::CaseInsensitive) == 0) {
                decimals = field.format.decimals;
                break;
            }
        }
    }
    if (decimals < 0 && computedAmount(key, control.column))
        decimals = 2;
    m_sumDecimals.insert(&control, decimals);
    return decimals;
}

// Fills `parent` with the instances of `level` over rows first..first+count-1
// of `tree`. Rows levels take their rows from the data's top or from the
// child level of that name of each row above; grouping levels split the rows
// they are given into runs. The last level is always one instance per row.
void Paginator::buildLevel(Node &parent, int level, const RecordTree &tree, int first, int count)
{
    const ReportLevel &description = m_levels.at(level);
    if (level == m_levels.size() - 1) {
        parent.leaves = &tree;
        parent.leafFirst = first;
        parent.leafCount = count;
        return;
    }
    if (description.kind != ReportLevel::Kind::Rows) {
        struct Run {
            int first;
            int count;
        };
        QList<Run> runs;
        if (description.kind == ReportLevel::Kind::AllRows) {
            runs.append({first, count});
        } else {
            const ColumnReader &column = reader(level, tree, description.column);
            QVariant current;
            for (int row = first; row < first + count; ++row) {
                const QVariant value = readColumn(column, tree, row);
                if (runs.isEmpty() || value != current) {
                    runs.append({row, 0});
                    current = value;
                }
                ++runs.last().count;
            }
        }
        parent.children.reserve(runs.size());
        for (const Run &run : runs) {
            Node node = nodeOf(level, run.count == 0 ? -1 : run.first, &tree);
            buildLevel(node, level + 1, tree, run.first, run.count);
            parent.children.append(std::move(node));
        }
        return;
    }
    // The child level of each row is named by the next Rows level below.
    QString childName;
    for (int next = level + 1; next < m_levels.size() && childName.isEmpty(); ++next) {
        if (m_levels.at(next).kind == ReportLevel::Kind::Rows || next == m_levels.size() - 1)
            childName = m_levels.at(next).name;
    }
    parent.children.reserve(count);
    for (int row = first; row < first + count; ++row) {
        Node node = nodeOf(level, row, &tree);
        const RecordTree &child = m_trees.emplace_back(tree.child(row, childName));
        buildLevel(node, level + 1, child, 0, child.rowCount());
        parent.children.append(std::move(node));
    }
}

QVariant Paginator::fieldValue(const ReportControl &control,
                               const std::vector<const Node *> &stack) const
{
    const Node *node = stack.empty() ? nullptr : stack.back();
    if (!control.level.isEmpty()) {
        node = nullptr;
        for (auto it = stack.rbegin(); it != stack.rend() && !node; ++it) {
            if (m_levels.at((*it)->level).name.compare(control.level, Qt::CaseInsensitive) == 0)
                node = *it;
        }
    }
    if (!node || node->row < 0)
        return {};
    return readColumn(reader(node->level, *node->rows, control.column), *node->rows, node->row);
}

// Calls visit(rows, row) for every row of `level` within `node`, in order;
// groups without rows are left out.
template<typename Visit>
void Paginator::forEachRow(const Node &node, int level, Visit &&visit) const
{
    if (node.level == level) {
        if (node.row >= 0)
            visit(*node.rows, node.row);
        return;
    }
    if (node.level > level)
        return;
    for (const Node &child : node.children)
        forEachRow(child, level, visit);
    if (level == m_levels.size() - 1) {
        for (int row = node.leafFirst; row < node.leafFirst + node.leafCount; ++row)
            visit(*node.leaves, row);
    }
}

// Over the rows of the control's level within the scope: a group, a detail
// row, or (no scope) every row the report lists. A level that is none of the
// layout's is the child level of that name of the scope's row (without a
// scope, of the first top-level row).
QVariant Paginator::functionValue(const ReportControl &control, const Node *scope) const
{
    const int level
        = control.level.isEmpty() ? int(m_levels.size() - 1) : levelIndex(control.level);
    const int key = level >= 0 ? level
                               : int(m_levels.size()
                                     + m_sideLevels.indexOf(control.level.toLower()));
    int count = 0;
    int values = 0;
    FigureSum sum(control.aggregate == Aggregate::Sum || control.aggregate == Aggregate::Average
                      ? sumDecimals(control, key)
                      : -1);
    const auto visit = [&](const RecordTree &rows, int row) {
        ++count;
        if (control.aggregate == Aggregate::Count)
            return;
        const QVariant value = readColumn(reader(key, rows, control.column), rows, row);
        if (value.isNull())
            return;
        sum.add(value.toDouble());
        ++values;
    };
    if (level >= 0) {
        forEachRow(scope ? *scope : m_root, level, visit);
    } else {
        const std::vector<const Node *> top = topStack();
        const Node *holder = scope ? scope : (top.empty() ? nullptr : top.front());
        if (holder && holder->rows && holder->row >= 0) {
            const RecordTree side = holder->rows->child(holder->row, control.level);
            if (!side.rows().isOpen())
                throw ReportError(Traducir(QStringLiteral("No se encontró el nivel %1."))
                                      .arg(control.level)
                                      .toStdString());
            for (int row = 0; row < side.rowCount(); ++row)
                visit(side, row);
        }
    }
    if (control.aggregate == Aggregate::Count)
        return count;
    if (control.aggregate == Aggregate::Average)
        return values == 0 ? QVariant() : QVariant(sum.total() / values);
    return sum.total();
}

QString Paginator::textOf(const ReportControl &control, const std::vector<const Node *> &stack,
                          const Node *scope) const
{
    switch (control.kind) {
    case ControlKind::Label: {
        if (control.shownWhenFilled.isEmpty())
            return control.caption;
        ReportControl column = control;
        for (const QString &name : control.shownWhenFilled) {
            column.column = name;
            if (!fieldValue(column, stack).toString().trimmed().isEmpty())
                return control.caption;
        }
        return {};
    }
    case ControlKind::Field:
        return formatValue(fieldValue(control, stack), control.format, m_context);
    case ControlKind::Function:
        return formatValue(functionValue(control, scope), control.format, m_context);
    default: return {};
    }
}

// How wide a line is drawn at `scale` times its font's size, as placed
// glyphs or as QPainter lays it out.
double Paginator::lineWidth(const DeviceFont &font, const QString &text, double scale) const
{
    QList<quint32> glyphs;
    QVarLengthArray<double, 64> advances;
    if (glyphsOf(font, text, glyphs, advances))
        return sum(advances) * scale; // placed at their advances times the scale
    return QFontMetricsF(scaled(font.font, scale), &m_device).horizontalAdvance(text);
}

// A single line wider than its rect gets a smaller size and, words past
// their smallest, a shorter text (TextFitting.h). `placedWidth`: the line's
// width as glyphs placed at the font's size, when it is placed so.
void Paginator::fitToRect(PageItem &item, const DeviceFont &font,
                          std::optional<double> placedWidth) const
{
    const double width = item.rect.width();
    // No wider than its characters at the font's widest: nothing to measure.
    if (!placedWidth && double(item.text.size()) * font.widest <= width)
        return;
    const QString given = item.text;
    const FittedLine fitted
        = fitLine(given, width, isFigure(given, m_currencySymbol),
                  [&](const QString &text, double scale) {
                      // Placed glyphs are as much narrower as they are smaller.
                      if (placedWidth && text == given)
                          return *placedWidth * scale;
                      return lineWidth(font, text, scale);
                  });
    item.fontScale = fitted.scale;
    item.text = fitted.text;
}

// Places one line of text as glyphs, aligned in its rect, fitted to it
// first. Leaves the item without glyphs when QPainter lays the text out.
void Paginator::placeLine(PageItem &item, const DeviceFont &font, Qt::Alignment alignment) const
{
    item.fontScale = 1.0;
    item.glyphIndexes.clear();
    item.glyphPositions.clear();
    if (item.text.isEmpty())
        return;
    QList<quint32> glyphs;
    QVarLengthArray<double, 64> advances;
    bool placed = glyphsOf(font, item.text, glyphs, advances);
    const double available = item.rect.width();
    if (!placed || !fitsWidth(sum(advances), available)) {
        const QString given = item.text;
        fitToRect(item, font, placed ? std::optional(sum(advances)) : std::nullopt);
        if (item.text != given)
            placed = glyphsOf(font, item.text, glyphs, advances);
    }
    if (!placed)
        return;
    const double scale = item.fontScale;
    const double width = sum(advances) * scale;
    double x = 0.0;
    if (alignment & Qt::AlignRight)
        x = available - width;
    else if (alignment & Qt::AlignHCenter)
        x = (available - width) / 2;
    // A line shrunk to fit keeps the baseline it has at its designed size,
    // the one its neighbours in the band have, whatever its alignment.
    const double ascent = font.raw.ascent();
    const double descent = font.raw.descent();
    double baseline = ascent;
    if (alignment & Qt::AlignBottom)
        baseline = item.rect.height() - descent;
    else if (alignment & Qt::AlignVCenter)
        baseline = (item.rect.height() - (ascent + descent)) / 2 + ascent;
    // Whole device pixels (1/1200 inch on a PDF): the PDF engine writes
    // every glyph's position as a number, and whole ones are the shortest.
    QList<QPointF> positions(glyphs.size());
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        positions[i] = QPointF(qRound(x), qRound(baseline));
        x += advances[i] * scale;
    }
    item.glyphIndexes = std::move(glyphs);
    item.glyphPositions = std::move(positions);
}

// Growing fields take the lines their text needs; the controls below a
// grown field move down by its growth, and the band grows with them.
BandInstance Paginator::instantiate(const PreparedBand &band,
                                    const std::vector<const Node *> &stack, const Node *scope) const
{
    BandInstance instance;
    instance.band = band.band;
    instance.keepWithNext = band.band->kind == BandKind::GroupHeader;
    instance.items.reserve(band.controls.size());
    instance.height = instantiateInto(instance.items, 0.0, band, stack, scope);
    return instance;
}

double Paginator::instantiateInto(QList<PageItem> &items, double top, const PreparedBand &band,
                                  const std::vector<const Node *> &stack, const Node *scope) const
{
    const qsizetype first = items.size();
    struct Growth {
        double top;
        double bottom;
        double extra;
        double shift = 0.0; // its own move, by the growths above it
    };
    QVarLengthArray<Growth, 4> growths;
    QVarLengthArray<double, 16> declaredBottoms;
    for (const PreparedControl &prepared : band.controls) {
        const ReportControl &control = *prepared.control;
        PageItem &item = items.emplace_back();
        item.kind = control.kind;
        item.name = control.name;
        item.band = band.band->name;
        item.rect = prepared.rect;
        item.color = control.color;
        item.fill = control.fill;
        item.lineWidth = prepared.lineWidth;
        if (control.kind == ControlKind::Picture) {
            if (control.image.isNull()) {
                items.removeLast();
                continue;
            }
            item.image = control.image;
        } else if (isText(control.kind)) {
            item.text = textOf(control, stack, scope);
            const DeviceFont &font = m_fonts[prepared.font];
            item.font = prepared.font;
            item.flags = int(control.alignment)
                | (control.grows ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
            if (control.grows) {
                item.text = breakLongWords(item.text, item.rect.width(), font.font, &m_device);
                const QFontMetricsF metrics(font.font, &m_device);
                const QRectF needed = metrics.boundingRect(QRectF(0, 0, item.rect.width(), 1e9),
                                                           item.flags, item.text);
                const double extra = needed.height() - item.rect.height();
                if (extra > 0) {
                    growths.append({item.rect.top(), item.rect.bottom(), extra});
                    item.rect.setHeight(needed.height());
                }
            } else {
                placeLine(item, font, control.alignment);
            }
        }
        declaredBottoms.append(prepared.rect.bottom());
    }
    if (growths.isEmpty()) {
        for (qsizetype i = first; i < items.size(); ++i)
            items[i].rect.translate(0, top);
        return band.height;
    }
    // A control moves down by the longest chain of growths above it: side by
    // side growing fields push by the tallest, stacked ones add up.
    std::sort(growths.begin(), growths.end(),
              [](const Growth &a, const Growth &b) { return a.top < b.top; });
    const auto shiftAt = [&growths](double top) {
        double shift = 0.0;
        for (const Growth &growth : growths) {
            if (growth.bottom <= top + 0.5)
                shift = std::max(shift, growth.shift + growth.extra);
        }
        return shift;
    };
    for (Growth &growth : growths)
        growth.shift = shiftAt(growth.top);
    double grown = 0.0;
    for (qsizetype i = first; i < items.size(); ++i) {
        PageItem &item = items[i];
        const double declaredBottom = declaredBottoms[i - first];
        item.rect.translate(0, shiftAt(item.rect.top()));
        grown = std::max(grown, item.rect.bottom() - declaredBottom);
        item.rect.translate(0, top);
    }
    return band.height + grown;
}

void Paginator::addEntry(const PreparedBand &band, const Node *node, bool scoped)
{
    m_body.push_back({&band, node, scoped, band.band->kind == BandKind::GroupHeader});
}

void Paginator::planNode(const Node &node)
{
    const PreparedBand *header = node.level < 0 ? nullptr : m_groupHeaders.at(node.level);
    const PreparedBand *footer = node.level < 0 ? nullptr : m_groupFooters.at(node.level);
    if (header)
        addEntry(*header, &node, true);
    for (const Node &child : node.children)
        planNode(child);
    m_detailCount += node.leafCount;
    if (m_detail && node.leafCount > 0)
        m_body.push_back({m_detail, &node, true, false, node.leafCount});
    if (footer)
        addEntry(*footer, &node, true);
}

void Paginator::link(Node &node)
{
    for (Node &child : node.children) {
        child.parent = &node;
        link(child);
    }
}

// A row of the innermost level held by `holder`, as a node for printing it.
Node Paginator::leaf(const Node &holder, int offset) const
{
    Node made = nodeOf(int(m_levels.size() - 1), holder.leafFirst + offset, holder.leaves);
    made.parent = &holder;
    return made;
}

// The instances a band's fields read, outermost first; the report itself is none.
std::vector<const Node *> Paginator::stackOf(const Node *node)
{
    std::vector<const Node *> stack;
    for (; node && node->level >= 0; node = node->parent)
        stack.push_back(node);
    std::reverse(stack.begin(), stack.end());
    return stack;
}

BandInstance Paginator::noRowsInstance()
{
    static const ReportBand band{
        BandKind::Detail, QStringLiteral("SinDatos"), {}, 10.0, {}, false, true};
    ReportControl message;
    message.font(10, false, true);
    PageItem item;
    item.kind = ControlKind::Label;
    item.name = QStringLiteral("lblSinDatos");
    item.band = band.name;
    item.rect = QRectF(0, px(2), m_device.width(), px(6));
    item.text = m_layout.noRowsText;
    item.font = fontIndex(message);
    item.color = message.color;
    item.flags = int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
    fitToRect(item, m_fonts[item.font]);
    BandInstance instance;
    instance.band = &band;
    instance.height = px(band.height);
    instance.items.append(item);
    return instance;
}

// Fields of the bands that belong to no level read the first top-level row.
std::vector<const Node *> Paginator::topStack() const
{
    if (!m_root.children.isEmpty())
        return {&m_root.children.first()};
    if (m_root.leafCount > 0)
        return {&m_firstRow};
    return {};
}

void Paginator::pageBandInto(QList<PageItem> &items, double top, const PreparedBand &band,
                             int page, int pageCount) const
{
    const qsizetype first = items.size();
    instantiateInto(items, top, band, topStack(), nullptr);
    for (qsizetype i = first; i < items.size(); ++i) {
        PageItem &item = items[i];
        if (item.kind != ControlKind::Label || !item.text.contains(QLatin1Char('%')))
            continue;
        item.text.replace(pageNumberCode, QString::number(page + 1));
        item.text.replace(pageCountCode, QString::number(pageCount));
        item.text.replace(dateCode,
                          m_context.dateLocale.toString(m_context.today, QLocale::LongFormat));
        if (item.flags & Qt::TextSingleLine) {
            const PreparedControl *prepared = nullptr;
            for (const PreparedControl &each : band.controls) {
                if (each.control->name == item.name)
                    prepared = &each;
            }
            if (prepared)
                placeLine(item, m_fonts[prepared->font], prepared->control->alignment);
        }
    }
}

BodyPlace Paginator::next(BodyPlace place) const
{
    if (++place.row < m_body[place.entry].rows)
        return place;
    return {place.entry + 1, 0};
}

BandInstance Paginator::instanceAt(BodyPlace place) const
{
    const BodyEntry &entry = m_body[place.entry];
    if (!entry.band)
        return m_noRows;
    if (entry.rows > 0) {
        const Node row = leaf(*entry.node, place.row);
        return instantiate(*entry.band, stackOf(&row), &row);
    }
    return instantiate(*entry.band, entry.node ? stackOf(entry.node) : topStack(),
                       entry.scoped ? entry.node : nullptr);
}

double Paginator::instanceInto(QList<PageItem> &items, double top, BodyPlace place) const
{
    const BodyEntry &entry = m_body[place.entry];
    if (!entry.band) {
        for (PageItem item : m_noRows.items) {
            item.rect.translate(0, top);
            items.append(std::move(item));
        }
        return m_noRows.height;
    }
    if (entry.rows > 0) {
        const Node row = leaf(*entry.node, place.row);
        return instantiateInto(items, top, *entry.band, stackOf(&row), &row);
    }
    return instantiateInto(items, top, *entry.band,
                           entry.node ? stackOf(entry.node) : topStack(),
                           entry.scoped ? entry.node : nullptr);
}

// Only a band that can grow is made for its height.
double Paginator::heightAt(BodyPlace place) const
{
    const BodyEntry &entry = m_body[place.entry];
    if (!entry.band)
        return m_noRows.height;
    return entry.band->grows ? instanceAt(place).height : entry.band->height;
}

double Paginator::bodyTop(int page) const
{
    return (m_pageHeader ? m_pageHeader->height : 0.0)
        + (page == 0 ? m_reportHeaderInstance.height : 0.0);
}

int Paginator::plan(const RecordTree &rows, const ReportProgress &progress)
{
    m_levels = m_layout.levels;
    if (m_levels.isEmpty())
        m_levels.append(ReportLevel::rows(rows.name()));
    findBands();
    m_readers = QList<QHash<QString, ColumnReader>>(m_levels.size() + m_sideLevels.size());

    buildLevel(m_root, 0, rows, 0, rows.rowCount());
    link(m_root);
    if (m_root.leafCount > 0)
        m_firstRow = leaf(m_root, 0);
    planNode(m_root);
    if (m_detailCount == 0) {
        // Where the rows would have been: before the first footer.
        auto at = std::find_if(m_body.begin(), m_body.end(), [](const BodyEntry &entry) {
            return entry.band->band->kind == BandKind::GroupFooter;
        });
        m_noRows = noRowsInstance();
        m_body.insert(at, BodyEntry());
    }
    if (m_reportFooter)
        addEntry(*m_reportFooter, nullptr, false);

    const double footerHeight = m_pageFooter ? m_pageFooter->height : 0.0;
    if (m_reportHeader)
        m_reportHeaderInstance = instantiate(*m_reportHeader, topStack(), nullptr);
    m_bodyBottom = m_device.height() - footerHeight;

    int places = 0;
    for (const BodyEntry &entry : m_body)
        places += std::max(entry.rows, 1);
    int placed = 0;
    int page = 0;
    double y = bodyTop(0);
    m_pageStarts = {BodyPlace()};
    for (BodyPlace place; !atEnd(place); place = next(place), ++placed) {
        // Often enough for a window that moves, seldom enough to cost nothing.
        if (placed % 64 == 0)
            tell(progress, ReportStep::Planning, placed, places);
        const BodyEntry &entry = m_body[place.entry];
        const double height = heightAt(place);
        // A group header goes to the next page with what follows it.
        double needed = height;
        BodyPlace kept = place;
        for (BodyPlace after = next(kept); !atEnd(after) && m_body[kept.entry].keepWithNext;
             kept = after, after = next(after))
            needed += heightAt(after);
        if (needed > m_bodyBottom - bodyTop(1))
            needed = height;
        if (y + needed > m_bodyBottom + 0.01 && y > bodyTop(page) + 0.01) {
            ++page;
            y = bodyTop(page);
            m_pageStarts.push_back(place);
        }
        y += height;
        if (entry.band && entry.band->band->pageBreakAfter && !atEnd(next(place))) {
            ++page;
            y = bodyTop(page);
            m_pageStarts.push_back(next(place));
        }
    }
    m_pageCount = page + 1;
    return m_pageCount;
}

PageModel Paginator::shell() const
{
    PageModel model;
    model.dpi = m_dpi;
    model.printableArea = QSizeF(m_device.width(), m_device.height());
    if (auto *paged = dynamic_cast<const QPagedPaintDevice *>(&m_device))
        model.pageLayout = paged->pageLayout();
    for (const DeviceFont &font : m_fonts) {
        model.fonts.append(font.font);
        model.rawFonts.append(font.raw);
    }
    return model;
}

qsizetype Paginator::itemsAtMost(int page) const
{
    qsizetype items = page == 0 ? m_reportHeaderInstance.items.size() : 0;
    if (m_pageHeader)
        items += m_pageHeader->controls.size();
    if (m_pageFooter)
        items += m_pageFooter->controls.size();
    const BodyPlace end = size_t(page + 1) < m_pageStarts.size() ? m_pageStarts[size_t(page + 1)]
                                                                 : BodyPlace{m_body.size(), 0};
    for (BodyPlace at = m_pageStarts[size_t(page)]; !(at == end) && !atEnd(at); at = next(at)) {
        const BodyEntry &entry = m_body[at.entry];
        items += entry.band ? entry.band->controls.size() : m_noRows.items.size();
    }
    return items;
}

ReportPage Paginator::page(int page) const
{
    // Every band's items go straight into the page's list, made once at its
    // size: a list per band, or one grown item by item, made a long report
    // copy its items over and over.
    ReportPage made;
    made.items.reserve(itemsAtMost(page));
    const double reportHeaderHeight = m_reportHeaderInstance.height;
    if (page == 0)
        made.items.append(m_reportHeaderInstance.items);
    if (m_pageHeader)
        pageBandInto(made.items, page == 0 ? reportHeaderHeight : 0.0, *m_pageHeader, page,
                     m_pageCount);
    // The page's bands follow one another from the top of its body, as planned.
    const BodyPlace end = size_t(page + 1) < m_pageStarts.size() ? m_pageStarts[size_t(page + 1)]
                                                                 : BodyPlace{m_body.size(), 0};
    double y = bodyTop(page);
    for (BodyPlace at = m_pageStarts[size_t(page)]; !(at == end) && !atEnd(at); at = next(at))
        y += instanceInto(made.items, y, at);
    if (m_pageFooter)
        pageBandInto(made.items, m_bodyBottom, *m_pageFooter, page, m_pageCount);
    return made;
}

// Glyph items of one font, size and colour go out as one glyph run: the PDF
// engine writes a graphics state around every text it is given, which costs
// more than the glyphs of a short field. Texts are not drawn over texts, so
// a run gathers them until anything else is painted; that ends every run,
// so that what stands behind or over the texts keeps the items' order.
class GlyphBatch {
public:
    GlyphBatch(QPainter &painter, const PageModel &model)
        : m_painter(painter)
        , m_model(model)
    {
    }

    void add(const PageItem &item)
    {
        auto run = std::find_if(m_runs.begin(), m_runs.end(), [&item](const Run &each) {
            return each.font == item.font && each.scale == item.fontScale
                && each.color == item.color;
        });
        if (run == m_runs.end())
            run = m_runs.insert(m_runs.end(), Run{item.font, item.fontScale, item.color, {}, {}});
        const QPointF origin = item.rect.topLeft().toPoint();
        run->indexes.append(item.glyphIndexes);
        for (const QPointF &position : item.glyphPositions)
            run->positions.append(position + origin);
    }

    const PageModel &model() const { return m_model; }

    void flush()
    {
        for (const Run &run : m_runs) {
            if (m_painter.pen() != QPen(run.color))
                m_painter.setPen(run.color);
            m_run.setRawFont(rawFont(run.font, run.scale));
            m_run.setGlyphIndexes(run.indexes);
            m_run.setPositions(run.positions);
            m_painter.drawGlyphRun(QPointF(0, 0), m_run);
        }
        m_runs.clear();
    }

private:
    struct Run {
        int font;
        double scale;
        QColor color;
        QList<quint32> indexes;
        QList<QPointF> positions;
    };

    // The model's font, or a smaller size of it made once per painter.
    QRawFont rawFont(int font, double scale)
    {
        const QRawFont &full = m_model.rawFonts.at(font);
        if (scale == 1.0)
            return full;
        auto made = m_smaller.find({font, scale});
        if (made == m_smaller.end()) {
            QRawFont smaller = full;
            smaller.setPixelSize(full.pixelSize() * scale);
            made = m_smaller.emplace(std::pair(font, scale), smaller).first;
        }
        return made->second;
    }

    QPainter &m_painter;
    const PageModel &m_model;
    QGlyphRun m_run;
    std::vector<Run> m_runs; // in the order they were begun
    std::map<std::pair<int, double>, QRawFont> m_smaller;
};

// The rect in which QPainter lays a line shrunk to fit out so that its
// baseline is where the line at its designed size would have it. Measured as
// QPainter lays the line out, in the fonts that draw its characters.
QRectF keepingBaseline(const QPainter &painter, const QFont &designed, const PageItem &item)
{
    const auto baseline = [&](const QFont &font) {
        QTextLayout layout(item.text, font, painter.device());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (item.flags & Qt::AlignBottom)
            return item.rect.height() - line.descent();
        if (item.flags & Qt::AlignVCenter)
            return (item.rect.height() - line.ascent() - line.descent()) / 2 + line.ascent();
        return line.ascent();
    };
    return item.rect.translated(0, baseline(designed) - baseline(painter.font()));
}

void paintItem(QPainter &painter, const QList<QFont> &fonts, const PageItem &item,
               GlyphBatch &glyphs)
{
    const bool placed = !item.glyphIndexes.isEmpty();
    if (placed) {
        glyphs.add(item);
        return;
    }
    if (item.kind == ControlKind::Picture ? item.image.isNull()
                                          : (isText(item.kind) && item.text.isEmpty()))
        return;
    glyphs.flush();
    switch (item.kind) {
    case ControlKind::Box: painter.fillRect(item.rect, item.fill); break;
    case ControlKind::Line:
        painter.setPen(QPen(item.color, item.lineWidth));
        painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
        break;
    case ControlKind::Picture: {
        // Scaled to fit, keeping its proportions, from the top-left corner.
        QSizeF size = item.image.size();
        size.scale(item.rect.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(item.rect.topLeft(), size), item.image);
        break;
    }
    default:
        if (painter.pen() != QPen(item.color))
            painter.setPen(item.color);
        if (const QFont font = scaled(fonts.at(item.font), item.fontScale); painter.font() != font)
            painter.setFont(font);
        painter.drawText(item.fontScale == 1.0 ? item.rect
                                               : keepingBaseline(painter, fonts.at(item.font), item),
                         item.flags, item.text);
        break;
    }
}

// The model's fonts as large on `device`, in the model's pixels, as on the
// device it was laid out for: a painter resolves a font's points at its own
// device's resolution.
QList<QFont> fontsFor(const PageModel &shell, const QPaintDevice &device)
{
    QList<QFont> fonts = shell.fonts;
    const double factor = shell.dpi / device.logicalDpiY();
    if (factor != 1.0) {
        for (QFont &font : fonts)
            font.setPointSizeF(font.pointSizeF() * factor);
    }
    return fonts;
}

void showFailure(const QString &text)
{
    showMessage(text, applicationTitle(), MessageIcon::Warning);
}

} // namespace

int ContarEtiquetas(const ReportLayout &layout)
{
    int count = 0;
    for (const ReportBand &band : layout.bands) {
        for (const ReportControl &control : band.controls) {
            if (control.name.contains(QLatin1String("Etiqueta")))
                ++count;
        }
    }
    return count;
}

void TraducirReporte(ReportLayout &layout)
{
    const int count = ContarEtiquetas(layout);
    for (int number = 1; number <= count; ++number) {
        const QString name = QStringLiteral("Etiqueta") + QString::number(number);
        for (ReportBand &band : layout.bands) {
            for (ReportControl &control : band.controls) {
                if (control.kind == ControlKind::Label && control.name == name)
                    control.caption = Traducir(control.caption);
            }
        }
    }
}

void CargarEncabezadoReporte(ReportLayout &layout)
{
    const Estado &settings = estado();
    for (ReportBand &band : layout.bands) {
        if (band.kind != BandKind::ReportHeader)
            continue;
        if (settings.NombreEmpresa.isEmpty() && settings.RutaLogo.isEmpty()) {
            band.visible = false;
            return;
        }
        for (ReportControl &control : band.controls) {
            if (control.name == QLatin1String("lblEmpresa"))
                control.caption = settings.NombreEmpresa;
            else if (control.name == QLatin1String("imgLogo"))
                control.image = settings.RutaLogo.isEmpty() || isOpenDatabaseFile(settings.RutaLogo)
                    ? QImage()
                    : QImage(settings.RutaLogo);
        }
        return;
    }
}

ReportLayout prepareLayout(const ReportLayout &layout)
{
    ReportLayout prepared = layout;
    if (prepared.translatesLabels) {
        TraducirReporte(prepared);
        prepared.noRowsText = Traducir(prepared.noRowsText);
    }
    CargarEncabezadoReporte(prepared);
    return prepared;
}

void applyPageSetup(const ReportLayout &layout, QPagedPaintDevice &device)
{
    const QPageLayout::Orientation orientation
        = layout.orientation.value_or(device.pageLayout().orientation());
    device.setPageLayout(
        QPageLayout(layout.pageSize, orientation, layout.margins, QPageLayout::Millimeter));
}

struct PagePlan::Planned {
    Planned(const ReportLayout &layout, const QPaintDevice &device, const ReportContext &context)
        : paginator(layout, device, context)
    {
    }

    Paginator paginator;
    PageModel shell;
    int pageCount = 0;
};

PagePlan::PagePlan(const ReportLayout &preparedLayout, const RecordTree &rows,
                   const QPaintDevice &device, const ReportContext &context,
                   const ReportProgress &progress)
    : m_planned(std::make_unique<Planned>(preparedLayout, device, context))
{
    m_planned->pageCount = m_planned->paginator.plan(rows, progress);
    m_planned->shell = m_planned->paginator.shell();
}

PagePlan::~PagePlan() = default;

int PagePlan::pageCount() const
{
    return m_planned->pageCount;
}

ReportPage PagePlan::page(int index) const
{
    Q_ASSERT(index >= 0 && index < pageCount());
    return m_planned->paginator.page(index);
}

const PageModel &PagePlan::shell() const
{
    return m_planned->shell;
}

PageModel layOut(const ReportLayout &layout, const RecordTree &rows, const QPaintDevice &device,
                 const ReportContext &context, const ReportProgress &progress)
{
    const PagePlan plan(layout, rows, device, context, progress);
    PageModel model = plan.shell();
    model.pages.reserve(plan.pageCount());
    for (int page = 0; page < plan.pageCount(); ++page) {
        tell(progress, ReportStep::LayingOut, page + 1, plan.pageCount());
        model.pages.append(plan.page(page));
    }
    return model;
}

bool laidOutFor(const PageModel &model, const QPaintDevice &device)
{
    const auto *paged = dynamic_cast<const QPagedPaintDevice *>(&device);
    return model.dpi == device.logicalDpiY()
        && model.printableArea == QSizeF(device.width(), device.height())
        && (paged ? model.pageLayout == paged->pageLayout() : !model.pageLayout.isValid());
}

void paintPage(QPainter &painter, const PageModel &shell, const ReportPage &page)
{
    const QList<QFont> fonts = fontsFor(shell, *painter.device());
    GlyphBatch glyphs(painter, shell);
    for (const PageItem &item : page.items)
        paintItem(painter, fonts, item, glyphs);
    glyphs.flush();
}

namespace {

// Paints pages one after the other on one device.
class PagePainter {
public:
    PagePainter(const PageModel &shell, QPagedPaintDevice &device)
        : m_device(device)
        , m_glyphs(m_painter, shell)
        , m_fonts(fontsFor(shell, device))
    {
        m_begun = m_painter.begin(&device);
    }

    bool paint(const ReportPage &page, int index)
    {
        if (!m_begun || (index > 0 && !m_device.newPage()))
            return false;
        for (const PageItem &item : page.items)
            paintItem(m_painter, m_fonts, item, m_glyphs);
        m_glyphs.flush();
        return true;
    }

    bool end() { return m_begun && m_painter.end(); }

private:
    QPagedPaintDevice &m_device;
    QPainter m_painter;
    GlyphBatch m_glyphs;
    const QList<QFont> m_fonts;
    bool m_begun = false;
};

} // namespace

bool paintPages(const PagePlan &plan, QPagedPaintDevice &device, const ReportProgress &progress)
{
    // Each page is laid out, painted and dropped before the next: a long
    // list never holds more than one page of items.
    PagePainter painter(plan.shell(), device);
    const int pages = plan.pageCount();
    bool painted = true;
    for (int page = 0; page < pages && painted; ++page) {
        tell(progress, ReportStep::Painting, page + 1, pages);
        painted = painter.paint(plan.page(page), page);
    }
    return painter.end() && painted;
}

bool writePdf(const ReportLayout &preparedLayout, const RecordTree &rows, const QString &path,
              const ReportContext &context, const ReportProgress &progress,
              const PagePlan *planned)
{
    const QString refusal = databaseFileRefusal(path);
    if (!refusal.isEmpty()) {
        showFailure(refusal);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        showFailure(file.errorString());
        return false;
    }
    try {
        QPdfWriter writer(&file);
        writer.setCreator(applicationTitle());
        writer.setTitle(preparedLayout.caption);
        applyPageSetup(preparedLayout, writer);
        std::optional<PagePlan> own;
        if (!planned || !laidOutFor(planned->shell(), writer))
            planned = &own.emplace(preparedLayout, rows, writer, context, progress);
        if (!paintPages(*planned, writer, progress)) {
            file.cancelWriting();
            showFailure(Traducir(QStringLiteral("No se pudo escribir el archivo %1.")).arg(path));
            return false;
        }
    } catch (const ReportStopped &) {
        file.cancelWriting();
        return false;
    } catch (const std::exception &failure) {
        file.cancelWriting();
        showFailure(QString::fromStdString(failure.what()));
        return false;
    }
    if (!file.commit()) {
        showFailure(file.errorString());
        return false;
    }
    return true;
}

bool renderToPdf(const ReportLayout &layout, const ReportData &data, const QString &path,
                 const ReportContext &context)
{
    const ReportLayout prepared = prepareLayout(layout);
    RecordTree rows;
    try {
        if (!data.load(rows))
            return false;
    } catch (const std::exception &failure) {
        showFailure(QString::fromStdString(failure.what()));
        return false;
    }
    return writePdf(prepared, rows, path, context);
}

} // namespace pexalo::reports
