/*
 * Loads the stored settings into the dialog's boxes when it is built, lets the user browse for
 * files and folders through two replaceable selector functions, and on Aceptar checks each value,
 * writing the accepted ones under claveConfiguracion and showing one message per refused value
 * before closing. The switches are read and written through the single table from interruptores,
 * so loading and saving agree on names and scopes. crear and mostrarParaReconexion set reiniciar
 * so that saving ends with the restart message, and instalarEnReconexion makes the latter the
 * handler for a failed reopen.
 */
#include "frmOpciones.h"

#include "ui_frmOpciones.h"

#include "core/AperturaBaseDatos.h"
#include "data/Conexiones.h"
#include "data/DatabaseFiles.h"
#include "forms/EnterAsTab.h"
#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "frmIdioma.h"
#include "platform/Carpetas.h"
#include "platform/DialogosArchivo.h"
#include "platform/MessageSink.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace pexalo {
namespace {

// Start-up reads the module, printing and welcome switches in the user's
// scope, like every other value this dialog edits.
constexpr Hive switchPlace = Hive::CurrentUser;

// Joins the two sentences of each refusal message.
const QString lineBreak = QStringLiteral("\n");

// Adapts the SelectorArchivo argument order (filter before current) to elegirArchivoExistente,
// which takes the current text before the filter; it is the default for elegirArchivo.
QString openFileOnDesktop(QWidget *owner, const QString &title, const QString &filter, const QString &current)
{
    return elegirArchivoExistente(owner, title, current, filter);
}

// A full path of this system; Qt's resource paths (":/...") count as
// absolute for Qt but name nothing on disk.
bool isAbsolutePath(const QString &path)
{
    // "/datos/bd.db" passes, "datos.db" fails as relative, and ":/logo.png" fails even though QDir
    // reports it absolute.
    return QDir::isAbsolutePath(path) && !path.startsWith(QLatin1Char(':'));
}

// The VAT the way start-up reads it back: digits with "." as the decimal point.
bool isPercentage(const QString &text)
{
    // The whole text must match: "10.5", "21", "10." and ".5" pass; "10,5", "-1", "1e2" and "."
    // fail.
    static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    return number.match(text).hasMatch();
}

// Unsigned digits only: "30" passes, "30.0" and "-5" fail; the caller trims the text first.
bool isWholeNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    return number.match(text).hasMatch();
}

} // namespace

// The selectors start as the desktop dialogs and may be replaced after construction, before any
// browse button is pressed.
frmOpciones::frmOpciones(QWidget *parent)
    : QDialog(parent)
    , elegirArchivo(openFileOnDesktop)
    , elegirCarpeta(SeleccionarCarpeta)
    , ui(std::make_unique<Ui::frmOpciones>())
{
    ui->setupUi(this);
    // The .ui title gets the application title appended, e.g. "Opciones - " followed by that
    // title.
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + applicationTitle());

    connect(ui->cmdOK, &QPushButton::clicked, this, &frmOpciones::cmdOK_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmOpciones::reject);
    connect(ui->chkRespaldoAutomatico, &QCheckBox::toggled, this, &frmOpciones::chkRespaldoAutomatico_Toggled);
    // Each browse button passes its own box, so the chosen path lands in that box and the box's
    // text is where the dialog starts.
    connect(ui->cmdExaminar, &QPushButton::clicked, this, [this] {
        examinarArchivo(ui->txtUbicacion, QStringLiteral("Seleccione la ubicación de la Base de Datos"),
                        QStringLiteral("Bases de Datos SQLite (*.db)"));
    });
    connect(ui->cmdExaminarLogo, &QPushButton::clicked, this, [this] {
        examinarArchivo(ui->txtUbicacionLogo, QStringLiteral("Seleccione la ubicación del logo de su empresa"),
                        QStringLiteral("Archivos de imágen (*.gif *.jpg *.png *.bmp)"));
    });
    connect(ui->cmdExaminarPresupuestos, &QPushButton::clicked, this, [this] {
        examinarCarpeta(ui->txtUbicacionPresupuestos,
                        QStringLiteral("Seleccione la carpeta destino para los presupuestos"));
    });
    connect(ui->cmdExaminarRespaldo, &QPushButton::clicked, this, [this] {
        examinarCarpeta(ui->txtUbicacionRespaldo, QStringLiteral("Seleccione la carpeta destino"));
    });
    connect(ui->cmdIdioma, &QPushButton::clicked, this, [this] { frmIdioma::mostrar(this); });

    // Enter moves between fields instead of pressing Aceptar.
    EnterAsTab::install(this);
    // Runs after the connections, so checking chkRespaldoAutomatico for a stored backup folder
    // fires chkRespaldoAutomatico_Toggled and enables the folder box and its button.
    cargar();
}

frmOpciones::~frmOpciones() = default;

frmOpciones *frmOpciones::crear()
{
    // Made without a parent, with the restart flag already set before any showing.
    auto *form = new frmOpciones;
    form->reiniciar = true;
    return form;
}

void frmOpciones::mostrarParaReconexion(QWidget *parent)
{
    // The shared instance when the program registered it; otherwise one
    // made for this showing alone.
    const QString name = QStringLiteral("frmOpciones");
    FormRegistry &forms = FormRegistry::instance();
    std::unique_ptr<frmOpciones> own;
    // A registered name whose form lookup gives null is treated like an unregistered one.
    frmOpciones *dialog = forms.isRegistered(name) ? forms.form<frmOpciones>(name) : nullptr;
    if (!dialog) {
        // `own` destroys this instance when the function returns, after exec has finished.
        own = std::make_unique<frmOpciones>(parent);
        dialog = own.get();
    }
    // Set on the shared instance too, and left true for later showings of it.
    dialog->reiniciar = true;
    dialog->exec();
}

void frmOpciones::instalarEnReconexion()
{
    // The handler captures nothing and shows the dialog without a parent.
    setReopenFailureHandler([] { mostrarParaReconexion(); });
}

std::array<frmOpciones::Interruptor, 7> frmOpciones::interruptores() const
{
    // The one-lot switch is an ordinary user value; the others live in the
    // switch place.
    return {{{ui->chkLoteUnico, "lote_unico", Hive::CurrentUser},
             {ui->chkImprimeVentas, "imprime_ventas", switchPlace},
             {ui->chkOrdenesDeCompra, "modulo_compras", switchPlace},
             {ui->chkStock, "modulo_stock", switchPlace},
             {ui->chkPresupuestos, "modulo_presupuestos", switchPlace},
             {ui->chkCuentaCorriente, "modulo_cuentacorriente", switchPlace},
             {ui->chkVentas, "modulo_ventas", switchPlace}}};
}

QString frmOpciones::leer(const QString &name) const
{
    // Every plain value this dialog reads or writes uses the current user's scope under
    // claveConfiguracion.
    return registro.GetReg(claveConfiguracion, name, Hive::CurrentUser);
}

void frmOpciones::escribir(const QString &name, const QString &value) const
{
    registro.SetReg(claveConfiguracion, name, value, Hive::CurrentUser);
}

void frmOpciones::cargar()
{
    // A missing value empties its box, the VAT's design "0.0" included.
    ui->txtUbicacion->setText(leer(QStringLiteral("db_path")));
    ui->txtUbicacionPresupuestos->setText(leer(QStringLiteral("doc_path")));
    ui->txtUbicacionRespaldo->setText(leer(QStringLiteral("db_backup")));
    ui->txtUbicacionLogo->setText(leer(QStringLiteral("logo_path")));
    ui->txtNombreEmpresa->setText(leer(QStringLiteral("empresa")));
    ui->txtIVA->setText(leer(QStringLiteral("iva")));
    ui->txtAvisoDias->setText(leer(QStringLiteral("aviso_dias")));
    // This only checks the box; an empty stored folder leaves it as the .ui set it.
    if (!ui->txtUbicacionRespaldo->text().isEmpty())
        ui->chkRespaldoAutomatico->setChecked(true);

    // Only an exact "No" turns a switch off; start-up compares the same way.
    for (const Interruptor &entry : interruptores()) {
        // Each switch is read from its own scope, the same one cmdOK_Click writes it to.
        const QString stored = registro.GetReg(claveConfiguracion, QLatin1String(entry.value), entry.hive);
        // A missing value ("") or "Si" leaves the switch on; only "No" turns it off.
        entry.box->setChecked(stored != QLatin1String("No"));
    }
}

void frmOpciones::chkRespaldoAutomatico_Toggled(bool checked)
{
    // An unchecked box saves an empty folder, which turns the backup off.
    if (!checked)
        ui->txtUbicacionRespaldo->clear();
    // The box and its browse button follow the check box, so no folder can be typed while the
    // backup is off.
    ui->txtUbicacionRespaldo->setEnabled(checked);
    ui->cmdExaminarRespaldo->setEnabled(checked);
}

void frmOpciones::examinarArchivo(QLineEdit *box, const QString &title, const QString &filter)
{
    // An empty result means the user cancelled, and the box keeps its text.
    const QString chosen = elegirArchivo(this, title, filter, box->text());
    if (!chosen.isEmpty())
        box->setText(chosen);
}

void frmOpciones::examinarCarpeta(QLineEdit *box, const QString &title)
{
    const QString chosen = elegirCarpeta(this, title);
    if (!chosen.isEmpty())
        box->setText(chosen);
}

void frmOpciones::verifique(const QString &text) const
{
    // Every refusal uses the same title and information icon, so the user sees one message per
    // refused field.
    showMessage(text, QStringLiteral("Verifique"), MessageIcon::Information);
}

void frmOpciones::cmdOK_Click()
{
    // A refused value keeps the stored one; the rest is still saved and the
    // dialog closes, so that the reconnection path always comes to its end.
    const QString database = ui->txtUbicacion->text().trimmed();
    // The open database's log or shared memory is a file too: SQLite would
    // open it at the next start as an empty database.
    const QString databaseRefused = databaseCompanionRefusal(database);
    // An empty text is not absolute, so it is refused here and the stored location stays.
    if (!isAbsolutePath(database)) {
        verifique(QStringLiteral("La ubicación de la base de datos no es correcta. ") + lineBreak
                  + QStringLiteral("Debe comenzar con la letra de la unidad. Por ejemplo: H:\\carpeta\\bd2000.mdb"));
    } else if (!databaseRefused.isEmpty()) {
        verifique(databaseRefused);
    } else if (QFileInfo(database).isFile()) {
        escribir(QStringLiteral("db_path"), database);
    } else {
        verifique(QStringLiteral("La ubicación de la base de datos no es correcta. ") + lineBreak
                  + QStringLiteral("Verifique que el archivo existe."));
    }

    const QString quotes = ui->txtUbicacionPresupuestos->text().trimmed();
    // The quotes folder must be absolute and an existing directory; otherwise the stored one
    // stays.
    if (!isAbsolutePath(quotes)) {
        verifique(QStringLiteral("La ubicación de la carpeta de presupuestos no es correcta. ") + lineBreak
                  + QStringLiteral("Debe comenzar con la letra de la unidad. Por ejemplo: H:\\carpeta_presupuestos"));
    } else if (QFileInfo(quotes).isDir()) {
        escribir(QStringLiteral("doc_path"), quotes);
    } else {
        verifique(QStringLiteral("La ubicación de los presupuestos no es correcta. ") + lineBreak
                  + QStringLiteral("Verifique que la carpeta existe."));
    }

    // Saved unchecked: an empty text, as left by an unchecked backup box, is written as is.
    escribir(QStringLiteral("db_backup"), ui->txtUbicacionRespaldo->text().trimmed());
    const QString logo = ui->txtUbicacionLogo->text().trimmed();
    // An empty refusal text means the logo path is accepted and saved.
    const QString logoRechazado = databaseFileRefusal(logo);
    if (logoRechazado.isEmpty())
        escribir(QStringLiteral("logo_path"), logo);
    else
        verifique(logoRechazado);
    escribir(QStringLiteral("empresa"), ui->txtNombreEmpresa->text().trimmed());

    // Empty means "not set", which start-up reads as 0 for both.
    const QString vat = ui->txtIVA->text().trimmed();
    // "" is saved and clears the stored value; "10,5" is refused and the stored VAT stays.
    if (vat.isEmpty() || isPercentage(vat)) {
        escribir(QStringLiteral("iva"), vat);
    } else {
        verifique(QStringLiteral("El porcentaje de I.V.A. no es correcto. ") + lineBreak
                  + QStringLiteral("Debe ser un número con punto decimal. Por ejemplo: 10.5"));
    }
    const QString days = ui->txtAvisoDias->text().trimmed();
    // Same rule for the warning days: "" or "30" is saved, "30.0" is refused.
    if (days.isEmpty() || isWholeNumber(days)) {
        escribir(QStringLiteral("aviso_dias"), days);
    } else {
        verifique(QStringLiteral("La cantidad de días de aviso no es correcta. ") + lineBreak
                  + QStringLiteral("Debe ser un número entero de días. Por ejemplo: 30"));
    }

    for (const Interruptor &entry : interruptores()) {
        // Written as "Si" or "No", the pair cargar reads back.
        registro.SetReg(claveConfiguracion, QLatin1String(entry.value),
                        entry.box->isChecked() ? QStringLiteral("Si") : QStringLiteral("No"), entry.hive);
    }

    if (reiniciar) {
        // Shown after every write, so the message follows any refusal messages.
        showMessage(QStringLiteral("Debe salir y volver a ingresar al programa para que los cambios surtan efecto."),
                    QStringLiteral("Cambios en la configuración"), MessageIcon::Information);
    }
    // Closes even when some values were refused.
    accept();
}

} // namespace pexalo
