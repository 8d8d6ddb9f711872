/*
 * Answers questions about one laid-out page: its text items in reading order, and its items looked
 * up by control name. Both lookups walk the item list in order, so the earliest appended item
 * comes first.
 */
#include "PageModel.h"

#include <algorithm>

namespace pexalo::reports {

QStringList ReportPage::texts() const
{
    QList<const PageItem *> textItems;
    for (const PageItem &item : items) {
        if (item.kind == ControlKind::Label || item.kind == ControlKind::Field
            || item.kind == ControlKind::Function)
            textItems.append(&item);
    }
    // Tops are rounded before comparing, so items a fraction of a pixel apart read as one line:
    // tops 10.4 and 9.6 both give 10, and left decides. stable_sort keeps list order for equal
    // positions.
    std::stable_sort(textItems.begin(), textItems.end(), [](const PageItem *a, const PageItem *b) {
        const qint64 topA = qRound64(a->rect.top());
        const qint64 topB = qRound64(b->rect.top());
        if (topA != topB)
            return topA < topB;
        return a->rect.left() < b->rect.left();
    });
    QStringList result;
    for (const PageItem *item : textItems)
        result.append(item->text);
    return result;
}

const PageItem *ReportPage::item(const QString &name) const
{
    for (const PageItem &each : items) {
        if (each.name == name)
            return &each;
    }
    return nullptr;
}

QList<const PageItem *> ReportPage::itemsNamed(const QString &name) const
{
    QList<const PageItem *> result;
    for (const PageItem &each : items) {
        if (each.name == name)
            result.append(&each);
    }
    return result;
}

} // namespace pexalo::reports
