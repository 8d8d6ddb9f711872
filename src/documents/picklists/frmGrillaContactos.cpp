#include "frmGrillaContactos.h"

#include "ui_frmGrillaContactos.h"

#include "data/TextSearch.h"
#include "PickListSupport.h"
#include "data/Conexiones.h"
#include "forms/RecordsetModel.h"
#include "platform/MessageSink.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace pexalo {
namespace {

QString text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

frmGrillaContactos::frmGrillaContactos(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmGrillaContactos>())
{
    ui->setupUi(this);
    picklists::setFixedDialogFrame(this);
    m_filas
        = new RecordsetModel({{QStringLiteral("Nombre"), QStringLiteral("EmpNombreFantasia")},
                              {QStringLiteral("Razón Social"), QStringLiteral("EmpRazonSocial")},
                              {QStringLiteral("Dirección"), QStringLiteral("EmpDireccion")},
                              {QStringLiteral("Teléfono 1"), QStringLiteral("EmpTelefono1")},
                              {QStringLiteral("Teléfono 2"), QStringLiteral("EmpTelefono2")}},
                             this);
    ui->dtgContactos->setModel(m_filas);
    ui->dtgContactos->verticalHeader()->hide();
    ui->dtgContactos->horizontalHeader()->setStretchLastSection(true);
    connect(ui->dtgContactos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    tomarFila(current.row());
            });
    connect(ui->dtgContactos, &QAbstractItemView::doubleClicked, this,
            &frmGrillaContactos::cmdSeleccionar_Click);
    connect(ui->cmdSeleccionar, &QPushButton::clicked, this,
            &frmGrillaContactos::cmdSeleccionar_Click);
    connect(ui->cmdCancelar, &QPushButton::clicked, this, &frmGrillaContactos::reject);
    // Enter anywhere in the list picks, whichever control has the focus.
    installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

frmGrillaContactos::~frmGrillaContactos() = default;

frmGrillaContactos *frmGrillaContactos::instancia()
{
    static QPointer<frmGrillaContactos> shared;
    if (!shared) {
        shared = new frmGrillaContactos;
        qAddPostRoutine([] { delete shared.data(); });
    }
    return shared;
}

SeleccionContacto frmGrillaContactos::elegir(const QString &tipo, const QString &nombrefantasia,
                                             QWidget *parent, Instancia instancia)
{
    if (instancia == Instancia::Nueva) {
        frmGrillaContactos own(parent);
        return own.usar(tipo, nombrefantasia);
    }
    frmGrillaContactos *shared = frmGrillaContactos::instancia();
    // Over the caller while in use, on its own between uses: a caller that
    // closes must not take the shared members with it.
    shared->setParent(parent, shared->windowFlags());
    const SeleccionContacto picked = shared->usar(tipo, nombrefantasia);
    shared->setParent(nullptr, shared->windowFlags());
    return picked;
}

SeleccionContacto frmGrillaContactos::usar(const QString &tipoPedido, const QString &texto)
{
    tipo = tipoPedido;
    nombrefantasia = texto;
    exec();
    SeleccionContacto picked;
    if (!cancelado)
        picked = {false, empid, nombrefantasia, ruc, direccion};
    descargar();
    return picked;
}

void frmGrillaContactos::showEvent(QShowEvent *event)
{
    if (!m_cargado)
        cargar();
    picklists::centreOnScreen(this);
    QDialog::showEvent(event);
}

void frmGrillaContactos::cargar()
{
    // Only Seleccionar answers; any other way out is Cancel.
    cancelado = true;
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
    m_filas->setRecordset(rsContactos, QStringLiteral("EmpNombreFantasia"));
    ui->dtgContactos->resizeColumnsToContents();
    if (m_filas->rowCount() > 0)
        ui->dtgContactos->setCurrentIndex(m_filas->index(0, 0));
    ui->dtgContactos->setFocus();
    m_cargado = true;
}

void frmGrillaContactos::descargar()
{
    m_filas->setRecordset(Recordset());
    m_cargado = false;
}

void frmGrillaContactos::tomarFila(int row)
{
    if (row < 0 || row >= m_filas->rowCount())
        return;
    empid = m_filas->value(row, QStringLiteral("EmpId")).toInt();
    nombrefantasia = text(m_filas->value(row, QStringLiteral("EmpNombreFantasia")));
    ruc = text(m_filas->value(row, QStringLiteral("EmpRuc")));
    direccion = text(m_filas->value(row, QStringLiteral("EmpDireccion")));
}

void frmGrillaContactos::cmdSeleccionar_Click()
{
    const QModelIndex current = ui->dtgContactos->currentIndex();
    if (!current.isValid()) {
        showMessage(QStringLiteral("No ha seleccionado ningún Contacto de la lista."),
                    QStringLiteral("Seleccionar"), MessageIcon::Information);
        return;
    }
    tomarFila(current.row());
    cancelado = false;
    accept();
}

void frmGrillaContactos::reject()
{
    cancelado = true;
    QDialog::reject();
}

bool frmGrillaContactos::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdSeleccionar_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void mostrarEleccion(const SeleccionContacto &eleccion, QLineEdit *contacto, QLineEdit *ruc,
                     QLineEdit *direccion)
{
    if (eleccion.cancelado) {
        contacto->setProperty("Tag", QStringLiteral("0"));
        contacto->clear();
        return;
    }
    contacto->setProperty("Tag", QString::number(eleccion.empid));
    contacto->setText(eleccion.nombrefantasia);
    if (ruc)
        ruc->setText(eleccion.ruc);
    if (direccion)
        direccion->setText(eleccion.direccion);
}

} // namespace pexalo
