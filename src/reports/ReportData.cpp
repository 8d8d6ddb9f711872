#include "ReportData.h"

#include "core/Conexiones.h"

namespace pexalo::reports {

ReportData::ReportData(const Recordset &rows)
    : m_loader([rows](RecordTree &tree) {
        tree = RecordTree(QString(), rows);
        return true;
    })
{
}

ReportData::ReportData(const RecordTree &rows)
    : m_loader([rows](RecordTree &tree) {
        tree = rows;
        return true;
    })
{
}

ReportData ReportData::statement(const QString &sql, const QVariantList &values)
{
    return fromLoader([sql, values](RecordTree &tree) {
        Recordset rs;
        if (!AbrirRecordset(sql, rs, values))
            return false;
        tree = RecordTree(QString(), rs);
        return true;
    });
}

ReportData ReportData::fromLoader(Loader loader)
{
    ReportData data;
    data.m_loader = std::move(loader);
    return data;
}

bool ReportData::load(RecordTree &rows) const
{
    if (!m_loader) {
        rows = RecordTree();
        return true;
    }
    return m_loader(rows);
}

} // namespace pexalo::reports
