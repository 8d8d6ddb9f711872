#include "ExportacionTexto.h"

#include "core/Formatos.h"
#include "data/DatabaseFiles.h"
#include "data/Dialect.h"
#include "data/Recordset.h"

#include <QSaveFile>
#include <QVariant>

using namespace Qt::StringLiterals;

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

QList<ConjuntoExportable> conjuntosExportables(const Dialect &dialect)
{
    // Each column named as the schema spells it ("T.Columna" as Columna,
    // "expression AS Name" as Name): unquoted, PostgreSQL gives names in
    // lower case.
    const auto columnas = [&dialect](const QStringList &lista) {
        QStringList nombradas;
        for (const QString &columna : lista) {
            const qsizetype como = columna.indexOf(QLatin1String(" AS "));
            const QString expresion = como < 0 ? columna : columna.left(como);
            const QString nombre = como < 0 ? columna.mid(columna.lastIndexOf(u'.') + 1)
                                            : columna.mid(como + 4);
            nombradas << expresion + QLatin1String(" AS ") + dialect.quoteIdentifier(nombre);
        }
        return nombradas.join(u',');
    };
    const auto texto = [&dialect](const QString &columna) {
        return dialect.portableTextOrder(columna);
    };
    const auto valor = [&dialect](const QString &columna) {
        return dialect.portableValueOrder(columna);
    };
    // A purchase's or a delivery note's lines, by `tabla` and the prefix of
    // its columns: the document's number, date and user, then each line's
    // product and lot; by date, number, document and product.
    const auto lineasConLote = [&](const QString &tabla, const QString &prefijo) {
        const QString documento = tabla + u'.' + prefijo;
        const QString lineas = tabla + u"_productos"_s;
        const QString origen = u"(productos INNER JOIN (%1 INNER JOIN %2 ON %3Id = %2.%4Id) "
                               "ON productos.ProId = %2.ProId) "
                               "INNER JOIN lotes ON (%2.LotId = lotes.LotId) "
                               "AND (productos.ProId = lotes.ProId)"_s
                                   .arg(tabla, lineas, documento, prefijo);
        return u"SELECT "_s
            + columnas({documento + u"Numero"_s, documento + u"Fecha"_s, tabla + u".UsuLogin"_s,
                        u"productos.ProCodigo"_s, u"productos.ProDescripcion"_s,
                        u"productos.ProCosto"_s, u"productos.ProMoneda"_s, u"lotes.LotNumero"_s,
                        u"lotes.LotUbicacion"_s})
            + u" FROM "_s + origen + u" ORDER BY "_s
            + QStringList{valor(documento + u"Fecha"_s), texto(documento + u"Numero"_s),
                          documento + u"Id"_s, lineas + u".ProId"_s}
                  .join(u',');
    };
    // Table names in lower case, as MariaDB on Linux requires them. The
    // products' own columns by name: the look-up key and sort order the
    // program keeps beside them are no data of the company's.
    return {
        {u"Productos"_s,
         u"SELECT "_s
             + columnas({u"P.ProId"_s, u"P.ProCodigo"_s, u"P.ProDescripcion"_s, u"P.CatId"_s,
                         u"P.ProUnidadMedida"_s, u"P.ProPrecio"_s, u"P.ProCosto"_s,
                         u"P.ProMoneda"_s, u"P.ProMinimo"_s, u"P.ProIVA"_s, u"P.EmpId"_s,
                         u"P.ProSinVencimiento"_s, u"P.ProDesactivado"_s, u"P.ProFoto"_s,
                         u"C.CatDescripcion AS Categoria"_s})
             + u" FROM productos P INNER JOIN categorias C ON P.CatId=C.CatId ORDER BY P.ProId"_s},
        {u"Stock por Lote"_s,
         u"SELECT "_s
             + columnas({u"P.ProDescripcion"_s, u"P.ProPrecio"_s, u"P.ProCosto"_s,
                         u"P.ProMinimo"_s, u"L.LotCantidad"_s, u"L.LotUbicacion"_s})
             + u" FROM productos P,lotes L WHERE P.PROID=L.PROID ORDER BY L.LotId"_s},
        {u"Stock general"_s,
         u"SELECT "_s
             + columnas({u"S.PROCODIGO"_s, u"S.PRODESCRIPCION"_s, u"S.PROMINIMO"_s,
                         u"S.CANTIDAD"_s})
             + u" FROM cantidad_stock S ORDER BY "_s
             + QStringList{texto(u"S.PROCODIGO"_s), texto(u"S.PRODESCRIPCION"_s),
                           valor(u"S.PROMINIMO"_s), valor(u"S.CANTIDAD"_s)}
                   .join(u',')},
        {u"Compras"_s, lineasConLote(u"facturas"_s, u"Fac"_s)},
        {u" Egresos"_s, lineasConLote(u"remitos"_s, u"Rem"_s)},
    };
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
