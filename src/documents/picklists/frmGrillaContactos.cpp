/*
 * Runs the contact pick list and the helpers that show a pick in a form's contact box. elegir sets
 * tipo and nombrefantasia on the shared list or on one of its own, then shows it modally.
 * leerFilas builds the query from those two fields, and tomarFila copies the current row's EmpId,
 * trade name, tax id and address into the outputs. mostrarEleccion writes the result into the
 * boxes: the contact's EmpId goes into the "Tag" property, and the shown name into a private
 * property. contactoElegido compares the box with those two properties.
 */
#include "frmGrillaContactos.h"

#include "ui_frmGrillaContactos.h"

#include "data/Conexiones.h"
#include "data/TextSearch.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace pexalo {
namespace {

// The name a box showed when its contact was picked.
constexpr char propiedadElegido[] = "pexaloContactoElegido";

QString text(const QVariant &value)
{
    // A null value becomes an empty text.
    return value.isNull() ? QString() : value.toString();
}

} // namespace

frmGrillaContactos::frmGrillaContactos(QWidget *parent)
    : ListaParaElegir(parent)
    , ui(std::make_unique<Ui::frmGrillaContactos>())
{
    ui->setupUi(this);
    iniciar(ui->dtgContactos, ui->cmdSeleccionar, ui->cmdCancelar,
            {{QStringLiteral("Nombre"), QStringLiteral("EmpNombreFantasia")},
             {QStringLiteral("Razón Social"), QStringLiteral("EmpRazonSocial")},
             {QStringLiteral("Dirección"), QStringLiteral("EmpDireccion")},
             {QStringLiteral("Teléfono 1"), QStringLiteral("EmpTelefono1")},
             {QStringLiteral("Teléfono 2"), QStringLiteral("EmpTelefono2")}},
            QStringLiteral("No ha seleccionado ningún Contacto de la lista."));
}

frmGrillaContactos::~frmGrillaContactos() = default;

frmGrillaContactos *frmGrillaContactos::instancia()
{
    return compartida<frmGrillaContactos>();
}

SeleccionContacto frmGrillaContactos::elegir(const QString &tipo, const QString &nombrefantasia,
                                             QWidget *parent, Instancia instancia)
{
    // The list of its own lives on the stack and is destroyed once its result is copied out.
    if (instancia == Instancia::Nueva) {
        frmGrillaContactos own(parent);
        return own.usar(tipo, nombrefantasia, parent);
    }
    return frmGrillaContactos::instancia()->usar(tipo, nombrefantasia, parent);
}

SeleccionContacto frmGrillaContactos::usar(const QString &tipoPedido, const QString &texto,
                                           QWidget *parent)
{
    // leerFilas reads both fields, so they are set before the list is shown.
    tipo = tipoPedido;
    nombrefantasia = texto;
    // A list that was not accepted returns the default result, which is cancelled with empty
    // fields.
    if (!mostrarSobre(parent))
        return {};
    // The outputs are whatever tomarFila last copied from the picked row.
    return {false, empid, nombrefantasia, ruc, direccion};
}

void frmGrillaContactos::leerFilas(RecordsetModel &filas)
{
    // Deactivated contacts are listed too: the report filters must still reach
    // the documents that name them.
    QStringList conditions;
    QVariantList values;
    // An empty text lists every contact, those without names included.
    if (!nombrefantasia.isEmpty()) {
        conditions.append(QStringLiteral("(%1 OR %2)")
                              .arg(containsCondition(QStringLiteral("EmpNombreFantasia")),
                                   containsCondition(QStringLiteral("EmpRazonSocial"))));
        const QString pattern = containsPattern(nombrefantasia);
        // The same pattern is bound twice, once for each placeholder, in the order of the two
        // conditions.
        values << pattern << pattern;
    }
    // Contacts linked as both (3) are customers and suppliers alike.
    if (tipo == QLatin1String("Proveedores"))
        conditions.append(QStringLiteral("VinId IN (2, 3)"));
    else if (tipo == QLatin1String("Clientes"))
        conditions.append(QStringLiteral("VinId IN (1, 3)"));
    // Only what the grid shows and the pick hands back is read.
    QString sql = QStringLiteral("SELECT EmpId, EmpNombreFantasia, EmpRazonSocial, EmpRuc, "
                                 "EmpDireccion, EmpTelefono1, EmpTelefono2 FROM contactos");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // A failed look-up has shown its error box; the list stays empty.
    Recordset rsContactos;
    AbrirRecordset(sql, rsContactos, values);
    filas.setRecordset(rsContactos, QStringLiteral("EmpNombreFantasia"));
}

void frmGrillaContactos::tomarFila(const RecordsetModel &filas, int row)
{
    empid = filas.value(row, QStringLiteral("EmpId")).toInt();
    nombrefantasia = text(filas.value(row, QStringLiteral("EmpNombreFantasia")));
    ruc = text(filas.value(row, QStringLiteral("EmpRuc")));
    direccion = text(filas.value(row, QStringLiteral("EmpDireccion")));
}

bool frmGrillaContactos::eligeConTecla(const QKeyEvent &tecla) const
{
    // Return or Enter picks, whatever modifiers are held.
    return tecla.key() == Qt::Key_Return || tecla.key() == Qt::Key_Enter;
}

bool mostrarEleccion(const SeleccionContacto &eleccion, QLineEdit *contacto, QLineEdit *ruc,
                     QLineEdit *direccion)
{
    if (eleccion.cancelado) {
        // With tax-id or address boxes present, a cancel returns false and touches none of the
        // three boxes.
        if (ruc || direccion)
            return false;
        contacto->setProperty("Tag", QStringLiteral("0"));
        // The remembered name is dropped, so contactoElegido reports false for the emptied box.
        contacto->setProperty(propiedadElegido, QVariant());
        contacto->clear();
        return true;
    }
    contacto->setProperty("Tag", QString::number(eleccion.empid));
    contacto->setText(eleccion.nombrefantasia);
    // The remembered name equals the shown text, so contactoElegido holds until the user edits the
    // box.
    contacto->setProperty(propiedadElegido, eleccion.nombrefantasia);
    if (ruc)
        ruc->setText(eleccion.ruc);
    if (direccion)
        direccion->setText(eleccion.direccion);
    return true;
}

bool contactoElegido(const QLineEdit *contacto)
{
    const QVariant elegido = contacto->property(propiedadElegido);
    // All three must hold: a name was remembered, the text still matches it, and the Tag reads as
    // a positive id. For example, Tag " 12 " reads as 12 and passes, while "0" fails.
    return elegido.isValid() && contacto->text() == elegido.toString()
        && contacto->property("Tag").toString().trimmed().toInt() > 0;
}

} // namespace pexalo
