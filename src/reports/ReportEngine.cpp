#include "ReportEngine.h"

#include "core/Estado.h"
#include "core/Traduccion.h"
#include "platform/MessageSink.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QSaveFile>
#include <QVarLengthArray>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace pexalo::reports {
namespace {

const QString pageNumberCode = QStringLiteral("%p");
const QString pageCountCode = QStringLiteral("%P");
const QString dateCode = QStringLiteral("%D");

// One instance of a level: a row of it, or a group of rows of a grouping level.
struct Node {
    int level = 0;
    RecordTree rows; // the recordset `row` belongs to
    int row = -1;    // -1: a group without rows (an empty total level)
    QList<Node> children;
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
    QList<quint32> glyphOf; // per character from tableStart
    QList<double> advanceOf;
};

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

class Paginator {
public:
    Paginator(const ReportLayout &layout, const QPaintDevice &device, const ReportContext &context)
        : m_layout(layout)
        , m_device(device)
        , m_context(context)
        , m_dpi(device.logicalDpiY())
    {
    }

    PageModel run(const RecordTree &rows);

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
    QList<Node> buildLevel(int level, const RecordTree &tree, const QList<int> &rows) const;
    int columnIndex(int level, const RecordTree &tree, const QString &column) const;
    QVariant fieldValue(const ReportControl &control, const std::vector<const Node *> &stack) const;
    QVariant functionValue(const ReportControl &control, const Node *scope) const;
    void collect(const Node &node, int level, QList<const Node *> &found) const;
    QString textOf(const ReportControl &control, const std::vector<const Node *> &stack,
                   const Node *scope) const;
    void placeGlyphs(PageItem &item, const DeviceFont &font, Qt::Alignment alignment) const;
    BandInstance instantiate(const PreparedBand &band, const std::vector<const Node *> &stack,
                             const Node *scope) const;
    void emitNode(const Node &node, std::vector<const Node *> &stack);
    BandInstance noRowsInstance();
    BandInstance pageBand(const PreparedBand &band, int page, int pageCount) const;
    std::vector<const Node *> topStack() const;

    const ReportLayout &m_layout;
    const QPaintDevice &m_device;
    const ReportContext &m_context;
    const double m_dpi;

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

    QList<Node> m_roots;
    QList<BandInstance> m_body;
    int m_detailCount = 0;
    mutable QList<QHash<QString, int>> m_columns; // per level: column name -> index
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
                     {},
                     {}};
    if (added.raw.isValid()) {
        QString characters;
        for (char16_t c = tableStart; c < tableEnd; ++c)
            characters.append(QChar(c));
        added.glyphOf = added.raw.glyphIndexesForString(characters);
        for (const QPointF &advance : added.raw.advancesForGlyphIndexes(added.glyphOf))
            added.advanceOf.append(advance.x());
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
                throw ReportError(QStringLiteral("La sección %1 no corresponde a ningún nivel del "
                                                 "informe.")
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

int Paginator::columnIndex(int level, const RecordTree &tree, const QString &column) const
{
    if (!tree.rows().isOpen())
        return -1;
    QHash<QString, int> &known = m_columns[level];
    auto found = known.constFind(column);
    if (found != known.constEnd())
        return *found;
    const int index = tree.rows().fieldIndex(column);
    if (index < 0)
        throw ReportError(QStringLiteral("No se encontró el campo %1.").arg(column).toStdString());
    known.insert(column, index);
    return index;
}

// Rows levels take their rows from the data's top or from the child level
// of that name of each row above; grouping levels split the rows they are
// given into runs. The last level is always one instance per row.
QList<Node> Paginator::buildLevel(int level, const RecordTree &tree, const QList<int> &rows) const
{
    const ReportLevel &description = m_levels.at(level);
    const bool innermost = level == m_levels.size() - 1;
    QList<Node> nodes;
    if (!innermost && description.kind != ReportLevel::Kind::Rows) {
        QList<QList<int>> runs;
        if (description.kind == ReportLevel::Kind::AllRows) {
            runs.append(rows);
        } else {
            const int column = columnIndex(level, tree, description.column);
            QVariant current;
            for (int row : rows) {
                const QVariant value = tree.value(row, column);
                if (runs.isEmpty() || value != current) {
                    runs.append(QList<int>());
                    current = value;
                }
                runs.last().append(row);
            }
        }
        nodes.reserve(runs.size());
        for (const QList<int> &run : runs)
            nodes.append(
                {level, tree, run.isEmpty() ? -1 : run.first(), buildLevel(level + 1, tree, run)});
        return nodes;
    }
    // The child level of each row is named by the next Rows level below.
    QString childName;
    for (int next = level + 1; next < m_levels.size() && childName.isEmpty(); ++next) {
        if (m_levels.at(next).kind == ReportLevel::Kind::Rows || next == m_levels.size() - 1)
            childName = m_levels.at(next).name;
    }
    nodes.reserve(rows.size());
    for (int row : rows) {
        Node node{level, tree, row, {}};
        if (!innermost) {
            const RecordTree child = tree.child(row, childName);
            QList<int> childRows(child.rowCount());
            std::iota(childRows.begin(), childRows.end(), 0);
            node.children = buildLevel(level + 1, child, childRows);
        }
        nodes.append(std::move(node));
    }
    return nodes;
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
    const int column = columnIndex(node->level, node->rows, control.column);
    return column < 0 ? QVariant() : node->rows.value(node->row, column);
}

void Paginator::collect(const Node &node, int level, QList<const Node *> &found) const
{
    if (node.level == level) {
        if (node.row >= 0)
            found.append(&node);
        return;
    }
    if (node.level < level) {
        for (const Node &child : node.children)
            collect(child, level, found);
    }
}

// Over the rows of the control's level within the scope: a group, a detail
// row, or (no scope) every row the report lists.
QVariant Paginator::functionValue(const ReportControl &control, const Node *scope) const
{
    const int level
        = control.level.isEmpty() ? int(m_levels.size() - 1) : levelIndex(control.level);
    if (level < 0)
        throw ReportError(
            QStringLiteral("No se encontró el nivel %1.").arg(control.level).toStdString());
    QList<const Node *> nodes;
    if (scope) {
        collect(*scope, level, nodes);
    } else {
        for (const Node &root : m_roots)
            collect(root, level, nodes);
    }
    if (control.aggregate == Aggregate::Count)
        return int(nodes.size());
    double sum = 0.0;
    int values = 0;
    for (const Node *node : nodes) {
        const int column = columnIndex(level, node->rows, control.column);
        const QVariant value = column < 0 ? QVariant() : node->rows.value(node->row, column);
        if (value.isNull())
            continue;
        sum += value.toDouble();
        ++values;
    }
    if (control.aggregate == Aggregate::Sum)
        return sum;
    return values == 0 ? QVariant() : QVariant(sum / values);
}

QString Paginator::textOf(const ReportControl &control, const std::vector<const Node *> &stack,
                          const Node *scope) const
{
    switch (control.kind) {
    case ControlKind::Label: return control.caption;
    case ControlKind::Field:
        return formatValue(fieldValue(control, stack), control.format, m_context);
    case ControlKind::Function:
        return formatValue(functionValue(control, scope), control.format, m_context);
    default: return {};
    }
}

// Places one line of text as glyphs, aligned in its rect; text wider than
// the rect keeps the glyphs that fit from its start. Leaves the item without
// glyphs when the text needs QPainter's own layout.
void Paginator::placeGlyphs(PageItem &item, const DeviceFont &font, Qt::Alignment alignment) const
{
    if (!font.raw.isValid())
        return;
    QList<quint32> glyphs;
    QVarLengthArray<double, 64> advances;
    const qsizetype length = item.text.size();
    if (!font.glyphOf.isEmpty() && inTable(item.text)) {
        glyphs.resize(length);
        advances.resize(length);
        const QChar *characters = item.text.constData();
        for (qsizetype i = 0; i < length; ++i) {
            const char16_t entry = characters[i].unicode() - tableStart;
            glyphs[i] = font.glyphOf[entry];
            advances[i] = font.advanceOf[entry];
        }
    } else if (needsNoShaping(item.text)) {
        glyphs = font.raw.glyphIndexesForString(item.text);
        for (const QPointF &advance : font.raw.advancesForGlyphIndexes(glyphs))
            advances.append(advance.x());
    } else {
        return;
    }
    if (glyphs.contains(0u)) // a character the font lacks: QPainter finds another font
        return;
    const double available = item.rect.width();
    double width = 0.0;
    qsizetype fitting = 0;
    for (double advance : advances) {
        if (width + advance > available + 0.01)
            break;
        width += advance;
        ++fitting;
    }
    double x = 0.0;
    if (fitting == glyphs.size()) {
        if (alignment & Qt::AlignRight)
            x = available - width;
        else if (alignment & Qt::AlignHCenter)
            x = (available - width) / 2;
    } else {
        glyphs.resize(fitting);
    }
    const double ascent = font.raw.ascent();
    const double lineHeight = ascent + font.raw.descent();
    double baseline = ascent;
    if (alignment & Qt::AlignBottom)
        baseline = item.rect.height() - font.raw.descent();
    else if (alignment & Qt::AlignVCenter)
        baseline = (item.rect.height() - lineHeight) / 2 + ascent;
    // Whole device pixels (1/1200 inch on a PDF): the PDF engine writes
    // every glyph's position as a number, and whole ones are the shortest.
    QList<QPointF> positions(glyphs.size());
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        positions[i] = QPointF(qRound(x), qRound(baseline));
        x += advances[i];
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
    instance.height = band.height;
    struct Growth {
        double bottom;
        double extra;
    };
    QVarLengthArray<Growth, 4> growths;
    QVarLengthArray<double, 16> declaredBottoms;
    instance.items.reserve(band.controls.size());
    for (const PreparedControl &prepared : band.controls) {
        const ReportControl &control = *prepared.control;
        PageItem item;
        item.kind = control.kind;
        item.name = control.name;
        item.band = band.band->name;
        item.rect = prepared.rect;
        item.color = control.color;
        item.fill = control.fill;
        item.lineWidth = prepared.lineWidth;
        if (control.kind == ControlKind::Picture) {
            if (control.image.isNull())
                continue;
            item.image = control.image;
        } else if (isText(control.kind)) {
            item.text = textOf(control, stack, scope);
            const DeviceFont &font = m_fonts[prepared.font];
            item.font = prepared.font;
            item.flags = int(control.alignment)
                | (control.grows ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
            if (control.grows) {
                const QFontMetricsF metrics(font.font, &m_device);
                const QRectF needed = metrics.boundingRect(QRectF(0, 0, item.rect.width(), 1e9),
                                                           item.flags, item.text);
                const double extra = needed.height() - item.rect.height();
                if (extra > 0) {
                    growths.append({item.rect.bottom(), extra});
                    item.rect.setHeight(needed.height());
                }
            } else if (!item.text.isEmpty()) {
                placeGlyphs(item, font, control.alignment);
            }
        }
        declaredBottoms.append(prepared.rect.bottom());
        instance.items.append(std::move(item));
    }
    if (growths.isEmpty())
        return instance;
    double grown = 0.0;
    for (qsizetype i = 0; i < instance.items.size(); ++i) {
        PageItem &item = instance.items[i];
        const double declaredBottom = declaredBottoms[i];
        double shift = 0.0;
        for (const Growth &growth : growths) {
            if (growth.bottom <= item.rect.top() + 0.5)
                shift = std::max(shift, growth.extra);
        }
        item.rect.translate(0, shift);
        grown = std::max(grown, item.rect.bottom() - declaredBottom);
    }
    instance.height = band.height + grown;
    return instance;
}

void Paginator::emitNode(const Node &node, std::vector<const Node *> &stack)
{
    stack.push_back(&node);
    if (node.level == m_levels.size() - 1) {
        ++m_detailCount;
        if (m_detail)
            m_body.append(instantiate(*m_detail, stack, &node));
    } else {
        if (const PreparedBand *header = m_groupHeaders.at(node.level))
            m_body.append(instantiate(*header, stack, &node));
        for (const Node &child : node.children)
            emitNode(child, stack);
        if (const PreparedBand *footer = m_groupFooters.at(node.level))
            m_body.append(instantiate(*footer, stack, &node));
    }
    stack.pop_back();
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
    BandInstance instance;
    instance.band = &band;
    instance.height = px(band.height);
    instance.items.append(item);
    return instance;
}

// Fields of the bands that belong to no level read the first top-level row.
std::vector<const Node *> Paginator::topStack() const
{
    if (m_roots.isEmpty())
        return {};
    return {&m_roots.first()};
}

BandInstance Paginator::pageBand(const PreparedBand &band, int page, int pageCount) const
{
    BandInstance instance = instantiate(band, topStack(), nullptr);
    for (qsizetype i = 0; i < instance.items.size(); ++i) {
        PageItem &item = instance.items[i];
        if (item.kind != ControlKind::Label || !item.text.contains(QLatin1Char('%')))
            continue;
        item.text.replace(pageNumberCode, QString::number(page + 1));
        item.text.replace(pageCountCode, QString::number(pageCount));
        item.text.replace(dateCode,
                          m_context.dateLocale.toString(m_context.today, QLocale::LongFormat));
        if (!item.glyphIndexes.isEmpty()) {
            item.glyphIndexes.clear();
            item.glyphPositions.clear();
            const PreparedControl *prepared = nullptr;
            for (const PreparedControl &each : band.controls) {
                if (each.control->name == item.name)
                    prepared = &each;
            }
            if (prepared)
                placeGlyphs(item, m_fonts[prepared->font], prepared->control->alignment);
        }
    }
    return instance;
}

PageModel Paginator::run(const RecordTree &rows)
{
    m_levels = m_layout.levels;
    if (m_levels.isEmpty())
        m_levels.append(ReportLevel::rows(rows.name()));
    m_columns = QList<QHash<QString, int>>(m_levels.size());
    findBands();

    QList<int> topRows(rows.rowCount());
    std::iota(topRows.begin(), topRows.end(), 0);
    m_roots = buildLevel(0, rows, topRows);
    std::vector<const Node *> stack;
    for (const Node &root : m_roots)
        emitNode(root, stack);
    if (m_detailCount == 0) {
        // Where the rows would have been: before the first footer.
        qsizetype at = m_body.size();
        for (qsizetype i = 0; i < m_body.size(); ++i) {
            if (m_body.at(i).band->kind == BandKind::GroupFooter) {
                at = i;
                break;
            }
        }
        m_body.insert(at, noRowsInstance());
    }
    if (m_reportFooter)
        m_body.append(instantiate(*m_reportFooter, topStack(), nullptr));

    const double areaHeight = m_device.height();
    const double headerHeight = m_pageHeader ? m_pageHeader->height : 0.0;
    const double footerHeight = m_pageFooter ? m_pageFooter->height : 0.0;
    BandInstance reportHeader
        = m_reportHeader ? instantiate(*m_reportHeader, topStack(), nullptr) : BandInstance();
    const double reportHeaderHeight = reportHeader.height;
    const double bodyBottom = areaHeight - footerHeight;
    auto bodyTop = [&](int page) { return headerHeight + (page == 0 ? reportHeaderHeight : 0.0); };

    struct Placement {
        int page;
        double y;
    };
    QList<Placement> placements;
    placements.reserve(m_body.size());
    int page = 0;
    double y = bodyTop(0);
    for (qsizetype i = 0; i < m_body.size(); ++i) {
        const BandInstance &instance = m_body.at(i);
        // A group header goes to the next page with what follows it.
        double needed = instance.height;
        for (qsizetype next = i; next + 1 < m_body.size() && m_body.at(next).keepWithNext; ++next)
            needed += m_body.at(next + 1).height;
        if (needed > bodyBottom - bodyTop(1))
            needed = instance.height;
        if (y + needed > bodyBottom + 0.01 && y > bodyTop(page) + 0.01) {
            ++page;
            y = bodyTop(page);
        }
        placements.append({page, y});
        y += instance.height;
        if (instance.band->pageBreakAfter && i + 1 < m_body.size()) {
            ++page;
            y = bodyTop(page);
        }
    }
    const int pageCount = page + 1;

    PageModel model;
    model.dpi = m_dpi;
    model.printableArea = QSizeF(m_device.width(), m_device.height());
    if (auto *paged = dynamic_cast<const QPagedPaintDevice *>(&m_device))
        model.pageLayout = paged->pageLayout();
    model.pages.resize(pageCount);
    for (const DeviceFont &font : m_fonts) {
        model.fonts.append(font.font);
        model.rawFonts.append(font.raw);
    }
    // The instances are spent here: their items move onto the pages.
    auto place = [&](BandInstance &&instance, int onPage, double top) {
        QList<PageItem> &items = model.pages[onPage].items;
        for (PageItem &item : instance.items) {
            item.rect.translate(0, top);
            items.append(std::move(item));
        }
        instance.items.clear();
    };
    for (int p = 0; p < pageCount; ++p) {
        if (p == 0)
            place(std::move(reportHeader), 0, 0.0);
        if (m_pageHeader)
            place(pageBand(*m_pageHeader, p, pageCount), p, p == 0 ? reportHeaderHeight : 0.0);
    }
    for (qsizetype i = 0; i < m_body.size(); ++i)
        place(std::move(m_body[i]), placements.at(i).page, placements.at(i).y);
    m_body.clear();
    if (m_pageFooter) {
        for (int p = 0; p < pageCount; ++p)
            place(pageBand(*m_pageFooter, p, pageCount), p, bodyBottom);
    }
    return model;
}

// Consecutive glyph items of one font and colour go out as one glyph run: the
// PDF engine writes a graphics state around every text it is given, which
// costs more than the glyphs of a short field. Anything else painted in
// between ends the run, so that the painting order stays the items' order.
class GlyphBatch {
public:
    GlyphBatch(QPainter &painter, const PageModel &model)
        : m_painter(painter)
        , m_model(model)
    {
    }

    void add(const PageItem &item)
    {
        if (!m_indexes.isEmpty() && (item.color != m_color || item.font != m_font))
            flush();
        m_font = item.font;
        m_color = item.color;
        const QPointF origin = item.rect.topLeft().toPoint();
        m_indexes.append(item.glyphIndexes);
        for (const QPointF &position : item.glyphPositions)
            m_positions.append(position + origin);
    }

    void flush()
    {
        if (m_indexes.isEmpty())
            return;
        if (m_painter.pen() != QPen(m_color))
            m_painter.setPen(m_color);
        m_run.setRawFont(m_model.rawFonts.at(m_font));
        m_run.setGlyphIndexes(m_indexes);
        m_run.setPositions(m_positions);
        m_painter.drawGlyphRun(QPointF(0, 0), m_run);
        m_indexes.clear();
        m_positions.clear();
    }

private:
    QPainter &m_painter;
    const PageModel &m_model;
    QGlyphRun m_run;
    int m_font = -1;
    QColor m_color;
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
};

void paintItem(QPainter &painter, const PageModel &model, const PageItem &item, GlyphBatch &glyphs)
{
    if (!item.glyphIndexes.isEmpty()) {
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
        if (painter.font() != model.fonts.at(item.font))
            painter.setFont(model.fonts.at(item.font));
        painter.drawText(item.rect, item.flags, item.text);
        break;
    }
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
                control.image = settings.RutaLogo.isEmpty() ? QImage() : QImage(settings.RutaLogo);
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

PageModel layOut(const ReportLayout &layout, const RecordTree &rows, const QPaintDevice &device,
                 const ReportContext &context)
{
    return Paginator(layout, device, context).run(rows);
}

bool paintPages(const PageModel &model, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    GlyphBatch glyphs(painter, model);
    for (int page = 0; page < model.pages.size(); ++page) {
        if (page > 0 && !device.newPage())
            return false;
        for (const PageItem &item : model.pages.at(page).items)
            paintItem(painter, model, item, glyphs);
        glyphs.flush();
    }
    return painter.end();
}

bool writePdf(const ReportLayout &preparedLayout, const RecordTree &rows, const QString &path,
              const ReportContext &context)
{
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
        const PageModel model = layOut(preparedLayout, rows, writer, context);
        if (!paintPages(model, writer)) {
            file.cancelWriting();
            showFailure(QStringLiteral("No se pudo escribir el archivo %1.").arg(path));
            return false;
        }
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
