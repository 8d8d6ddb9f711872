// What the stock form tests share: the schema on every engine, empty stock
// tables with the data environment on the row's engine, the rows the cases
// add, and report layouts that stand in for the real ones and record what
// they were handed.
#pragma once

#include "support/ConsultasPrueba.h"
#include "support/TestEngines.h"

#include "data/Conexiones.h"
#include "data/DataEnvironment.h"
#include "core/FormRegistry.h"
#include "data/SchemaInstaller.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QTest>
#include <QWidget>

#include <functional>

namespace pexalo::test {

// Opens the row's engine with empty stock tables; call from init().
inline void usarMotor(const TestEngine &engine)
{
    AbrirConexion(engine.dataSource);
    for (const char *table : {"lotes", "depositos_productos", "depositos", "productos",
                              "categorias"})
        QVERIFY(ejecutar(QStringLiteral("DELETE FROM ") + QLatin1String(table)));
    soltarEntornoDeDatos();
    dtrAdedi().setDataSource(engine.dataSource, QString());
}

inline void dejarMotor()
{
    soltarEntornoDeDatos();
    CerrarConexion();
}

inline int nuevaCategoria(const QString &descripcion, bool desactivada = false)
{
    if (!ejecutar(QStringLiteral("INSERT INTO categorias (CatDescripcion, CatDesactivada) "
                                 "VALUES (?, ?)"),
                  {descripcion, desactivada ? 1 : 0}))
        return 0;
    return ConexionPrincipal()->lastInsertId().toInt();
}

inline int nuevoProducto(const QString &descripcion, int catId = 0, int minimo = 0,
                         double costo = 0.0, bool desactivado = false)
{
    if (!ejecutar(QStringLiteral("INSERT INTO productos (ProCodigo, ProDescripcion, CatId, "
                                 "ProMinimo, ProUnidadMedida, ProCosto, ProDesactivado) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {QStringLiteral("C-") + descripcion.left(3), descripcion, catId, minimo,
                   QStringLiteral("u"), costo, desactivado ? 1 : 0}))
        return 0;
    return ConexionPrincipal()->lastInsertId().toInt();
}

inline bool nuevoDeposito(int depId, const QString &nombre)
{
    return ejecutar(QStringLiteral("INSERT INTO depositos (DepId, DepNombre, DepDesactivado) "
                                   "VALUES (?, ?, 0)"),
                    {depId, nombre});
}

// A lot without a location.
inline const QVariant sinUbicacion = QVariant(QMetaType::fromType<QString>());

inline int nuevoLote(int proId, int depId, double cantidad, const QString &numero = {},
                     const QVariant &ubicacion = QStringLiteral("Empresa"),
                     const QDate &ingreso = QDate(2024, 1, 10),
                     const QDate &vencimiento = QDate(2030, 1, 1))
{
    if (!ejecutar(QStringLiteral("INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad, "
                                 "LotIngreso, LotVencimiento, LotUbicacion) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {proId, depId, numero, cantidad, ingreso, vencimiento, ubicacion}))
        return 0;
    return ConexionPrincipal()->lastInsertId().toInt();
}

// Chooses the row of a list that shows the text (letter case aside), as a
// user picking it does.
inline bool elegir(QComboBox *list, const QString &text)
{
    const int row = list->findText(text, Qt::MatchFixedString);
    if (row < 0)
        return false;
    list->setCurrentIndex(row);
    emit list->activated(row);
    return true;
}

// Report layouts stand in by their names: each showing records what its
// recorder reads at that moment, as a layout reads its rows when it opens.
class ReportesDePrueba {
    // A report stopped as it prepared: its window never shows.
    class ReporteDetenido : public QWidget {
    public:
        void setVisible(bool) override {}
    };

public:
    using Lectura = std::function<QStringList()>;

    void registrar(const QString &layout, Lectura leer)
    {
        FormRegistry::instance().registerForm(layout, [this, layout, leer]() -> QWidget * {
            if (!disponibles)
                return nullptr;
            lecturas[layout] = leer();
            mostrados.append(layout);
            return detenidos ? new ReporteDetenido : new QWidget;
        });
    }

    void limpiar()
    {
        for (const QString &layout : std::as_const(mostrados)) {
            if (QWidget *open = FormRegistry::instance().openForm(layout))
                open->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mostrados.clear();
        lecturas.clear();
        disponibles = true;
        detenidos = false;
    }

    bool disponibles = true;
    // The user stops each report from its progress window: none shows.
    bool detenidos = false;
    QStringList mostrados;
    QHash<QString, QStringList> lecturas;
};

// The texts of a grid's rows, one "column|column" string per row.
inline QStringList filasDe(const QAbstractItemView *grid, const QList<int> &columns)
{
    QStringList rows;
    const QAbstractItemModel *model = grid->model();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column : columns)
            cells.append(model->index(row, column).data().toString());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

} // namespace pexalo::test
