#include "ExportacionTexto.h"

#include "core/Formatos.h"
#include "data/DatabaseFiles.h"
#include "data/Recordset.h"

#include <QSaveFile>
#include <QVariant>

namespace pexalo {

namespace {

const QByteArray finDeLinea = QByteArrayLiteral("\r\n");
constexpr qsizetype tamanoDeBloque = 1 << 20;

QByteArray textoDe(const QVariant &valor)
{
    if (valor.isNull())
        return {};
    // Numbers with "." and every digit, never an exponent, whatever the language.
    QString texto = textoCaja(valor);
    for (QChar &c : texto) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return texto.toUtf8();
}

} // namespace

const QList<ConjuntoExportable> &conjuntosExportables()
{
    // Table names in lower case, as MariaDB on Linux requires them. The
    // products' own columns by name: the look-up key and sort order the
    // program keeps beside them are no data of the company's.
    static const QList<ConjuntoExportable> conjuntos{
        {QStringLiteral("Productos"),
         QStringLiteral("SELECT P.ProId,P.ProCodigo,P.ProDescripcion,P.CatId,P.ProUnidadMedida,"
                        "P.ProPrecio,P.ProCosto,P.ProMoneda,P.ProMinimo,P.ProIVA,P.EmpId,"
                        "P.ProSinVencimiento,P.ProDesactivado,P.ProFoto,"
                        "C.CatDescripcion AS Categoria FROM productos P "
                        "INNER JOIN categorias C ON P.CatId=C.CatId")},
        {QStringLiteral("Stock por Lote"),
         QStringLiteral("SELECT P.ProDescripcion,P.ProPrecio,P.ProCosto,P.ProMinimo,"
                        "L.LotCantidad,L.LotUbicacion FROM productos P,lotes L "
                        "WHERE P.PROID=L.PROID")},
        {QStringLiteral("Stock general"), QStringLiteral("SELECT * FROM cantidad_stock")},
        {QStringLiteral("Compras"),
         QStringLiteral(
             "SELECT facturas.FacNumero, facturas.FacFecha, facturas.UsuLogin, "
             "productos.ProCodigo, productos.ProDescripcion, productos.ProCosto, "
             "productos.ProMoneda, lotes.LotNumero, lotes.LotUbicacion "
             "FROM (productos INNER JOIN (facturas INNER JOIN facturas_productos "
             "ON facturas.FacId = facturas_productos.FacId) "
             "ON productos.ProId = facturas_productos.ProId) "
             "INNER JOIN lotes ON (facturas_productos.LotId = lotes.LotId) "
             "AND (productos.ProId = lotes.ProId) "
             "ORDER BY facturas.FacFecha,facturas.FacNumero")},
        {QStringLiteral(" Egresos"),
         QStringLiteral(
             "SELECT remitos.RemNumero, remitos.RemFecha, remitos.UsuLogin, "
             "productos.ProCodigo, productos.ProDescripcion, productos.ProCosto, "
             "productos.ProMoneda, lotes.LotNumero, lotes.LotUbicacion "
             "FROM (productos INNER JOIN (remitos INNER JOIN remitos_productos "
             "ON remitos.RemId = remitos_productos.RemId) "
             "ON productos.ProId = remitos_productos.ProId) "
             "INNER JOIN lotes ON (remitos_productos.LotId = lotes.LotId) "
             "AND (productos.ProId = lotes.ProId) "
             "ORDER BY remitos.RemFecha,remitos.RemNumero")},
    };
    return conjuntos;
}

bool writeRecordsetToFile(const Recordset &rsExport, const QString &fileName, QChar cDelimeter)
{
    if (!rsExport.isOpen() || fileName.trimmed().isEmpty() || isOpenDatabaseFile(fileName))
        return false;
    QSaveFile archivo(fileName);
    if (!archivo.open(QIODevice::WriteOnly))
        return false;

    QByteArray bloque = QByteArrayLiteral("\xEF\xBB\xBF");
    const int campos = rsExport.fieldCount();
    for (int campo = 0; campo < campos; ++campo) {
        if (campo > 0)
            bloque += '\t';
        bloque += textoDe(rsExport.fieldName(campo));
    }
    bloque += finDeLinea;

    const QByteArray separador = QString(cDelimeter).toUtf8();
    // From the current row on; a recordset before its first row from the first.
    const int filas = rsExport.recordCount();
    const int primera = rsExport.eof() ? filas : qMax(rsExport.absolutePosition() - 1, 0);
    for (int fila = primera; fila < filas; ++fila) {
        for (int campo = 0; campo < campos; ++campo) {
            if (campo > 0)
                bloque += separador;
            bloque += textoDe(rsExport.valueAt(fila, campo));
        }
        bloque += finDeLinea;
        if (bloque.size() >= tamanoDeBloque) {
            if (archivo.write(bloque) != bloque.size())
                return false;
            bloque.clear();
        }
    }
    return archivo.write(bloque) == bloque.size() && archivo.commit();
}

} // namespace pexalo
