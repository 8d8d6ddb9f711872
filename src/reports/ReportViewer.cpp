#include "ReportViewer.h"

#include "PagePreview.h"
#include "PrintDialog.h"
#include "ReportEngine.h"

#include "core/Traduccion.h"
#include "core/Ventanas.h"
#include "data/DatabaseFiles.h"
#include "forms/ProgresoTrabajo.h"
#include "platform/DialogosArchivo.h"
#include "platform/MessageSink.h"
#include "platform/OwnerOnly.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace pexalo::reports {
namespace {

QHash<QString, QPointer<ReportViewer>> &openViewers()
{
    static QHash<QString, QPointer<ReportViewer>> viewers;
    return viewers;
}

void showFailure(const QString &text)
{
    showMessage(text, applicationTitle(), MessageIcon::Warning);
}

// What the progress window of a report says at each step.
const QString filasLeidas = QStringLiteral("Filas leídas: %1");
const QString preparandoPaginas = QStringLiteral("Preparando las páginas...");
const QString preparandoPagina = QStringLiteral("Preparando la página %1 de %2");
const QString dibujandoPagina = QStringLiteral("Dibujando la página %1 de %2");
const QString imprimiendoPagina = QStringLiteral("Imprimiendo la página %1 de %2");
const QString guardandoPagina = QStringLiteral("Guardando la página %1 de %2");

// A report's steps as its progress window tells them; painting the pages is
// `painting` ("%1" the page, "%2" the pages): drawn, printed or saved.
ReportProgress progressOf(ProgresoTrabajo &progreso, const QString &painting)
{
    return [&progreso, painting, planning = Traducir(preparandoPaginas),
            layingOut = Traducir(preparandoPagina)](ReportStep step, int at, int total) {
        switch (step) {
        case ReportStep::Planning: return progreso.avanzar(planning, at, total);
        case ReportStep::LayingOut: return progreso.avanzar(layingOut, at, total);
        case ReportStep::Painting: break;
        }
        return progreso.avanzar(painting, at, total);
    };
}

} // namespace

bool ReportViewer::open(const ReportLayout &layout, const ReportData &data,
                        const ReportOptions &options)
{
    ReportViewer *viewer = instance(layout, data, options);
    if (viewer->m_prepared) {
        viewer->bringForward();
        return true;
    }
    if (!viewer->prepare()) {
        delete viewer;
        return false;
    }
    if (options.modal)
        viewer->exec(); // deletes the viewer on its way out (WA_DeleteOnClose)
    else
        viewer->bringForward();
    return true;
}

ReportViewer *ReportViewer::instance(const ReportLayout &layout, const ReportData &data,
                                     const ReportOptions &options)
{
    if (ReportViewer *existing = find(layout.name))
        return existing;
    auto *viewer = new ReportViewer(layout, data, options);
    openViewers().insert(layout.name, viewer);
    return viewer;
}

ReportViewer *ReportViewer::find(const QString &layoutName)
{
    return openViewers().value(layoutName).data();
}

ReportViewer::ReportViewer(const ReportLayout &layout, const ReportData &data,
                           const ReportOptions &options)
    : QDialog(options.parent)
    , m_layout(layout)
    , m_data(data)
    , m_options(options)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // The product name of the report windows, as their captions have always read.
    setWindowTitle(m_layout.captionAlone
                       ? Traducir(m_layout.caption)
                       : Traducir(m_layout.caption) + QStringLiteral(" - Pexalo ERP"));
    if (m_options.modal)
        setWindowModality(Qt::ApplicationModal);
    applyPageSetup(m_layout, *m_printer);

    m_preview = new PagePreview(this);
    connect(m_preview, &PagePreview::previewChanged, this, &ReportViewer::updatePageLabel);
    m_preview->fitToWidth();

    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->addAction(Traducir(QStringLiteral("Imprimir")), this, qOverload<>(&ReportViewer::print));
    tools->addAction(Traducir(QStringLiteral("Guardar como PDF")), this,
                     qOverload<>(&ReportViewer::saveAsPdf));
    tools->addSeparator();
    // The preview tells a page change only when it scrolls there itself:
    // each command shows the page it went to.
    const auto pageAction = [&](QStyle::StandardPixmap icon, const char *name, const QString &tip,
                                auto page) {
        QAction *action = tools->addAction(style()->standardIcon(icon), QString(), m_preview,
                                           [this, page] {
                                               m_preview->setCurrentPage(page());
                                               updatePageLabel();
                                           });
        action->setObjectName(QLatin1String(name));
        action->setToolTip(Traducir(tip));
    };
    pageAction(QStyle::SP_MediaSkipBackward, "primeraPagina", QStringLiteral("Primera página"),
               [] { return 1; });
    pageAction(QStyle::SP_MediaSeekBackward, "paginaAnterior", QStringLiteral("Página anterior"),
               [this] { return m_preview->currentPage() - 1; });
    m_pageLabel = new QLabel(tools);
    m_pageLabel->setObjectName(QStringLiteral("lblPagina"));
    m_pageLabel->setMargin(6);
    tools->addWidget(m_pageLabel);
    pageAction(QStyle::SP_MediaSeekForward, "paginaSiguiente", QStringLiteral("Página siguiente"),
               [this] { return m_preview->currentPage() + 1; });
    pageAction(QStyle::SP_MediaSkipForward, "ultimaPagina", QStringLiteral("Última página"),
               [this] { return m_preview->pageCount(); });
    tools->addSeparator();
    tools->addAction(QStringLiteral("+"), m_preview, [this] { m_preview->zoomIn(); })
        ->setToolTip(Traducir(QStringLiteral("Acercar")));
    tools->addAction(QStringLiteral("-"), m_preview, [this] { m_preview->zoomOut(); })
        ->setToolTip(Traducir(QStringLiteral("Alejar")));
    tools->addAction(Traducir(QStringLiteral("Ancho de página")), m_preview,
                     &PagePreview::fitToWidth);
    tools->addAction(Traducir(QStringLiteral("Página completa")), m_preview,
                     &PagePreview::fitInView);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tools);
    column->addWidget(m_preview, 1);
    fitToScreen();
}

ReportViewer::~ReportViewer()
{
    // The preview paints the plan this window owns: it goes first.
    delete m_preview;
    m_preview = nullptr;
    auto &viewers = openViewers();
    for (auto it = viewers.begin(); it != viewers.end();) {
        if (it.value().isNull() || it.value() == this)
            it = viewers.erase(it);
        else
            ++it;
    }
    if (m_options.onClosed)
        m_options.onClosed();
}

bool ReportViewer::prepare()
{
    if (m_prepared || m_failed)
        return m_prepared;
    // Read now, so that the report shows the settings and rows of this moment.
    ReportLayout prepared = prepareLayout(m_layout);
    m_context = ReportContext::current();
    QString failure;
    {
        ProgresoTrabajo progreso({windowTitle(), Traducir(preparandoPaginas), true});
        m_progreso = &progreso;
        try {
            RecordTree rows;
            const QString reading = Traducir(filasLeidas);
            qint64 read = 0;
            const bool loaded = m_data.load(rows, [&progreso, &reading, &read] {
                return !progreso.avanzar(reading, ++read, 0);
            });
            if (loaded && !progreso.detenido()) {
                // The plan refers to the layout and rows it was made from: the window's own.
                m_layout = std::move(prepared);
                m_rows = std::move(rows);
                m_plan = std::make_unique<PagePlan>(m_layout, m_rows, *m_printer, m_context,
                                                    progressOf(progreso,
                                                               Traducir(dibujandoPagina)));
                // A layout that does not fit its rows fails here, before any
                // window shows: its first and last pages hold every kind of band.
                m_plan->page(0);
                m_plan->page(m_plan->pageCount() - 1);
                m_preview->setPages(m_plan->pageCount(), m_printer->pageLayout(),
                                    m_printer->resolution(), [this](QPainter &painter, int page) {
                                        paintPreviewPage(painter, page);
                                    });
                m_prepared = !progreso.detenido();
            }
        } catch (const ReportStopped &) {
        } catch (const std::exception &error) {
            failure = QString::fromStdString(error.what());
        }
        m_progreso = nullptr;
    }
    if (m_prepared)
        return true;
    // Told once the progress window is gone and the pointer is back.
    if (!failure.isEmpty())
        showFailure(failure);
    abandon();
    return false;
}

void ReportViewer::abandon()
{
    // Never shown, so nothing to release; the next opening makes a new window.
    m_failed = true;
    if (m_options.onNotShown)
        m_options.onNotShown();
    m_options.onClosed = {};
    openViewers().remove(m_layout.name);
}

void ReportViewer::fitToScreen()
{
    // The screen a dialog opens on: its owner's, else the one under the mouse.
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen *screen = owner ? owner->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize wished(900, 1000);
    if (!screen) {
        resize(wished);
        return;
    }
    // The window manager's title bar and borders are not known before the
    // window shows: its owner's, or a desktop's tallest, stand in for them.
    const QMargins border = marcoDelEscritorio(owner ? owner : this);
    const QRect area = screen->availableGeometry();
    const QSize inside = wished.boundedTo(area.marginsRemoved(border).size());
    resize(inside);
    // Over its owner, or in the middle of the screen, and never past its edges.
    QRect frame = QRect(QPoint(), inside).marginsAdded(border);
    frame.moveCenter(owner ? owner->frameGeometry().center() : area.center());
    frame.moveLeft(qBound(area.left(), frame.left(), area.right() + 1 - frame.width()));
    frame.moveTop(qBound(area.top(), frame.top(), area.bottom() + 1 - frame.height()));
    move(frame.topLeft());
}

void ReportViewer::bringForward()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void ReportViewer::setVisible(bool visible)
{
    if (visible && !prepare()) {
        deleteLater();
        return;
    }
    QDialog::setVisible(visible);
}

int ReportViewer::exec()
{
    if (!prepare()) {
        deleteLater();
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void ReportViewer::setRecordset(const Recordset &rows)
{
    if (!m_prepared)
        m_data = ReportData(rows);
}

PageModel ReportViewer::pageModel() const
{
    if (!m_plan)
        return {};
    PageModel model = m_plan->shell();
    for (int page = 0; page < m_plan->pageCount(); ++page)
        model.pages.append(m_plan->page(page));
    return model;
}

void ReportViewer::paintPreviewPage(QPainter &painter, int page)
{
    try {
        paintPage(painter, m_plan->shell(), m_plan->page(page));
    } catch (const std::exception &failure) {
        // Never a message box inside a painting: told once it is over.
        if (!std::exchange(m_pageFailureTold, true))
            QTimer::singleShot(0, this, [text = QString::fromStdString(failure.what())] {
                showFailure(text);
            });
    }
}

void ReportViewer::updatePageLabel()
{
    if (!m_pageLabel)
        return;
    m_pageLabel->setText(
        QStringLiteral("%1 / %2").arg(m_preview->currentPage()).arg(m_preview->pageCount()));
}

void ReportViewer::print()
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        showMessage(
            Traducir(QStringLiteral("No hay ninguna impresora instalada. Instale una impresora "
                                    "o guarde el reporte como PDF.")),
            applicationTitle(), MessageIcon::Warning);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    applyPageSetup(m_layout, printer);
    QPrintDialog dialog(&printer, this);
    preparePrintDialog(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    print(printer);
}

bool ReportViewer::print(QPrinter &printer)
{
    // The print queue lists the job by the report's title, as it lists an
    // invoice or a quote by its file.
    printer.setDocName(reportTitle());
    // A file the printer writes is written under another name first, and
    // takes its own once whole.
    const QString file = printer.outputFileName();
    const QString refusal = databaseFileRefusal(file);
    if (!refusal.isEmpty()) {
        showFailure(refusal);
        return false;
    }
    std::optional<QTemporaryFile> partial;
    if (!file.isEmpty()) {
        partial.emplace(file + QStringLiteral(".XXXXXX"));
        // The user's file, not a private one: the mode saving it in place
        // would give, as "Guardar como PDF" gives.
        if (!partial->open() || !partial->setPermissions(savedFilePermissions(file))) {
            showFailure(partial->errorString());
            return false;
        }
        printer.setOutputFileName(partial->fileName());
    }
    QString failure;
    bool printed = false;
    {
        ProgresoTrabajo progreso({windowTitle(), Traducir(preparandoPaginas), true});
        const ReportProgress progress = progressOf(progreso, Traducir(imprimiendoPagina));
        try {
            // The preview's pages, unless the printer's page differs from the preview's.
            std::optional<PagePlan> own;
            const PagePlan *plan = m_plan.get();
            if (!laidOutFor(plan->shell(), printer))
                plan = &own.emplace(m_layout, m_rows, printer, m_context, progress);
            // A job handed to a printer cannot be taken back halfway.
            if (!partial)
                progreso.permitirDetener(false);
            printed = paintPages(*plan, printer, progress);
            if (!printed)
                failure = Traducir(QStringLiteral("No se pudo imprimir el reporte."));
        } catch (const ReportStopped &) {
        } catch (const std::exception &error) {
            failure = QString::fromStdString(error.what());
        }
    }
    if (partial) {
        printer.setOutputFileName(file);
        // rename() replaces an earlier file of that name in one step.
        if (printed
            && std::rename(QFile::encodeName(partial->fileName()).constData(),
                           QFile::encodeName(file).constData())
                != 0) {
            printed = false;
            failure = QString::fromLocal8Bit(std::strerror(errno));
        }
        partial->setAutoRemove(!printed);
    }
    if (!failure.isEmpty())
        showFailure(failure);
    return printed;
}

void ReportViewer::saveAsPdf()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = elegirArchivoNuevo(
        this, Traducir(QStringLiteral("Guardar como PDF")), QDir(folder).filePath(proposedPdfName()),
        QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    saveAsPdf(path);
}

QString ReportViewer::reportTitle() const
{
    const QString title = Traducir(m_layout.caption).simplified();
    return title.isEmpty() ? m_layout.name : title;
}

QString ReportViewer::proposedPdfName() const
{
    // The report's title as the user reads it, made a plain file name: no
    // folder separators or characters desktops refuse in a name.
    QString name = Traducir(m_layout.caption).simplified();
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    for (QChar &character : name) {
        if (refused.contains(character) || character.category() == QChar::Other_Control)
            character = QLatin1Char('-');
    }
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.isEmpty())
        name = m_layout.name;
    return name + QStringLiteral(".pdf");
}

bool ReportViewer::saveAsPdf(const QString &path)
{
    ProgresoTrabajo progreso({windowTitle(), Traducir(preparandoPaginas), true});
    return writePdf(m_layout, m_rows, path, m_context,
                    progressOf(progreso, Traducir(guardandoPagina)), m_plan.get());
}

} // namespace pexalo::reports
