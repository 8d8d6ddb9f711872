// The HTML catalogue writer: the rows of a recordset as one page of record
// cards (picture on the left, field lines on the right) under a company
// header, or as a plain table, figures as the grids show them (whole, in the
// chosen language), written to a file whole and opened in the desktop's
// browser.
#pragma once

#include "data/Recordset.h"

#include <QObject>
#include <QString>

#include <functional>

namespace pexalo {

class RsAHtml : public QObject {
    Q_OBJECT

public:
    // Shows the written page; the desktop's browser unless a test replaces it.
    using AbrirPagina = std::function<bool(const QString &path)>;

    explicit RsAHtml(QObject *parent = nullptr);

    // Write-only properties. Colours are numbers laid out as 00BBGGRR (red in
    // the low byte); sizes are the 1 to 7 of the HTML font element; the
    // alignments take 0 left, 1 right, 2 centre and ignore any other value.
    // The header ones (…_ENCABEZADO, …_ENCABEZDO) style the header row of the
    // plain table and change nothing on the record cards.
    void COLOR_FUENTE_ENCABEZADO(quint32 Valor);
    void COLOR_FUENTE_CELDA(quint32 Valor);
    void COLOR_FUENTE_TITULO(quint32 Valor);
    void COLOR_BORDE_TABLA(quint32 Valor);
    void COLOR_FONDO_PAGINA(quint32 Valor);
    void COLOR_FONDO_CELDA(quint32 Valor);
    void COLOR_FONDO_ENCABEZADO(quint32 Valor);
    void COLOR_FONDO_TABLA(quint32 Valor);
    void FONT_SIZE_TITULO(qint32 Valor);
    void FONT_SIZE_PIE(qint32 Valor);
    void FONT_SIZE_CELDA(qint32 Valor);
    void FONT_SIZE_ENCABEZDO(qint32 Valor);
    void FONT_NAME_CELDAS(const QString &Valor);
    void FONT_NAME_ENCABEZDO(const QString &Valor);
    void ALIGN_ENCABEZADO(qint32 Valor);
    void ALIGN_FUENTE_CELDA(qint32 Valor);
    void SIZE_BORDE_TABLA(qint32 Valor);

    // Writes every record of `rs`, from its first, as the page `Path_Html`
    // (UTF-8, every value escaped, written whole or not at all; the folder must
    // exist) and opens it. The field `col_imagen` holds each record's picture
    // path; a record without a picture file shows the program's "producto.gif".
    // A failure is shown in a message box; the result tells the caller. A page
    // that no browser opens is written all the same, and the box says where.
    // A path that leads to the open database or one of its files is refused
    // before anything is built or written.
    bool Exportar_Recordset_Html(const QString &Path_Html, Recordset &rs, const QString &empresa,
                                 const QString &logo, const QString &TEXTO_ENCABEZADO,
                                 const QString &TEXTO_PIE, const QString &col_imagen);
    // The same records as a plain table under the title, without the company
    // header: a header row of the field names, then one row per record with one
    // cell per field, the field `col_imagen` as its picture. Progreso follows
    // every record (the count, the records done) before the last one.
    bool Exportar_Recordset_Html2(const QString &Path_Html, Recordset &rs,
                                  const QString &TEXTO_ENCABEZADO, const QString &TEXTO_PIE,
                                  const QString &col_imagen);

    AbrirPagina abrirPagina;

signals:
    // After a page: the record count and 0; after a failure: 0 and 0.
    void Progreso(int Max_Record, int Value);

private:
    static QString ConvertirColorHtml(quint32 color);
    // Checks the recordset, builds the page, writes it whole, opens it and
    // raises the closing Progreso.
    bool publicar(const QString &Path_Html, Recordset &rs,
                  const std::function<QString()> &construirPagina);
    QString pagina(Recordset &rs, const QString &empresa, const QString &logo,
                   const QString &TEXTO_ENCABEZADO, const QString &TEXTO_PIE,
                   const QString &col_imagen) const;
    QString paginaTabla(Recordset &rs, const QString &TEXTO_ENCABEZADO, const QString &TEXTO_PIE,
                        const QString &col_imagen);
    QString titulo(const QString &TEXTO_ENCABEZADO) const;
    QString pie(const QString &TEXTO_PIE) const;

    QString m_colorFuenteEncabezado;
    QString m_colorFuenteCelda;
    QString m_colorFuenteTitulo;
    QString m_colorBordeTabla;
    QString m_colorFondoPagina;
    QString m_colorFondoCelda;
    QString m_colorFondoEncabezado;
    QString m_colorFondoTabla;
    QString m_fontSizeTitulo;
    QString m_fontSizePie;
    QString m_fontSizeCelda;
    QString m_fontSizeEncabezado;
    QString m_fontNameCeldas;
    QString m_fontNameEncabezado;
    QString m_alignEncabezado;
    QString m_alignFuenteCelda;
    QString m_sizeBordeTabla;
};

// The products catalogue ("Catálogo de productos con imagen"): "productos.html"
// in the folder "Tramvo" of the user's documents.
QString rutaCatalogoProductos();

// Publishes the product rows (fields Foto, Código, Descripción, Precio, Moneda
// in the product list's order) with the company header, creating the folder
// when missing. `abrir` replaces the desktop's browser when given.
bool ExportarCatalogoProductos(Recordset &rs, const RsAHtml::AbrirPagina &abrir = {});

} // namespace pexalo
