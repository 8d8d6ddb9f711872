#include "Traduccion.h"

#include "data/Conexiones.h"
#include "data/MensajesDatos.h"
#include "Estado.h"
#include "platform/MessageSink.h"
#include "Ventanas.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTreeView>
#include <QtDebug>

namespace pexalo {
namespace {

// The rows of the target language in every group that holds the text in any
// language. UPPER on both sides keeps the look-up case-insensitive and lets
// lang.db answer from its UPPER(Texto) index; the lowest group wins when a
// text belongs to several.
const QString lookUp = QStringLiteral(
    "SELECT Texto FROM traducciones WHERE Numero = ? AND Grupo IN "
    "(SELECT Grupo FROM traducciones WHERE UPPER(Texto) = UPPER(?)) ORDER BY Grupo");

// The data layer's own words (a lost server, a number out of range) reach the
// user in the interface language too.
const bool mensajesDatosTraducidos = (setTraduccionMensajes(&Traducir), true);

bool isArrayIndex(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The control of that name and the elements of its control array, by index.
QList<QWidget *> controlsNamed(QWidget *form, const QString &name)
{
    QList<QWidget *> controls;
    if (auto *single = form->findChild<QWidget *>(name))
        controls.append(single);
    const QString prefix = name + QLatin1Char('_');
    QMap<int, QWidget *> elements;
    for (QWidget *child : form->findChildren<QWidget *>()) {
        const QString objectName = child->objectName();
        if (objectName.startsWith(prefix)
            && isArrayIndex(QStringView(objectName).mid(prefix.size())))
            elements.insert(objectName.mid(prefix.size()).toInt(), child);
    }
    controls.append(elements.values());
    return controls;
}

void translateHeaders(QAbstractItemModel *model)
{
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString header = model->headerData(column, Qt::Horizontal).toString();
        model->setHeaderData(column, Qt::Horizontal, Traducir(header));
    }
}

bool translateText(QWidget *control)
{
    if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(Traducir(label->text()));
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(Traducir(button->text()));
    else if (auto *frame = qobject_cast<QGroupBox *>(control))
        frame->setTitle(Traducir(frame->title()));
    else if (auto *grid = qobject_cast<QTableView *>(control))
        translateHeaders(grid->model());
    else if (auto *list = qobject_cast<QTreeView *>(control))
        translateHeaders(list->model());
    else if (auto *tabs = qobject_cast<QTabWidget *>(control)) {
        for (int tab = 0; tab < tabs->count(); ++tab)
            tabs->setTabText(tab, Traducir(tabs->tabText(tab)));
    } else
        return false;
    return true;
}

} // namespace

QString Traducir(const QString &texto)
{
    const int idioma = estado().IdiomaActual;
    if (texto.isEmpty() || idioma <= 1)
        return texto;
    // The translations are read through a connection of the main thread: a
    // save run elsewhere (a workstation's thread in the tests) keeps its words.
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return texto;
    // A failed look-up tells its failure in words that are looked up too:
    // those stay as given.
    static bool buscando = false;
    if (buscando)
        return texto;
    const QScopedValueRollback<bool> enBusqueda(buscando, true);
    QString traducido = texto;
    Recordset rs;
    // A failed look-up has shown its error box; the text stays as given.
    if (AbrirRecordsetSecundario(lookUp, rs, {idioma, texto}) && !rs.eof()) {
        const QVariant found = rs.value(0);
        if (!found.isNull())
            traducido = found.toString();
    }
    CerrarRecordsetSecundario(rs);
    return traducido;
}

QString Traducir(const QString &texto, IdiomaMensajes idioma)
{
    return idioma == IdiomaMensajes::Elegido ? Traducir(texto) : texto;
}

void traducirControles(QWidget *form, const QStringList &objectNames, CaptionRule rule)
{
    for (const QString &name : objectNames) {
        const QList<QWidget *> controls = controlsNamed(form, name);
        // A name that matches nothing is a slip in the form's list, not a user's problem.
        if (controls.isEmpty())
            qWarning("traducirControles: %s has no control named %s",
                     qPrintable(form->objectName()), qPrintable(name));
        for (QWidget *control : controls) {
            if (!translateText(control))
                qWarning("traducirControles: %s is not a control with a text to translate",
                         qPrintable(control->objectName()));
            if (!control->toolTip().isEmpty())
                control->setToolTip(Traducir(control->toolTip()));
        }
    }
    switch (rule) {
    case CaptionRule::WithApplicationTitle:
        form->setWindowTitle(Traducir(form->windowTitle()) + QStringLiteral(" - ")
                             + applicationTitle());
        break;
    case CaptionRule::CaptionAlone: form->setWindowTitle(Traducir(form->windowTitle())); break;
    case CaptionRule::Unchanged: break;
    }
    // A caption in a longer language needs a wider window.
    if (form->isWindow())
        ajustarAnchoAlTitulo(form);
}

} // namespace pexalo
