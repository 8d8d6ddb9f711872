// The quote document: the company's quote template filled through its
// bookmarks with what the quote form shows and the quote's stored lines,
// written whole as number + ".docx" in the quotes folder, which Modificar,
// Imprimir and Enviar then open, print and mail.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace pexalo {

// The values the form shows, as it shows them (amounts as typed).
struct DatosDocumentoPresupuesto {
    QString lugar;
    QDate fecha;
    QString numero;
    QString saludo;
    QString cliente;
    std::array<QString, 3> parrafos;
    std::array<QString, 3> conceptos;
    std::array<QString, 3> importes;
    std::array<QString, 3> monedas;
    bool conVigencia = false;
    QString textoVigencia;
    QString diasVigencia;
    QString despedida;
    QString firma;
};

// A stored line as the document prints it.
struct LineaDocumentoPresupuesto {
    double cantidad = 0.0;
    QString producto; // the product's description now; "" when it is gone
    double precio = 0.0;
};

class DocumentoPresupuesto {
public:
    // At most this many lines are written; the products' total adds those only.
    static constexpr int lineasMaximas = 15;

    // The document of a quote number: the folder + "/" + number + ".docx";
    // nothing for a number that is empty, holds a path separator, "..", or a
    // control character.
    static std::optional<QString> ruta(const QString &carpeta, const QString &numero);

    // The stored lines of a quote, in the order the database gives them;
    // nothing when they could not be read (the error has been shown).
    static std::optional<QList<LineaDocumentoPresupuesto>> lineasGuardadas(int preId);

    // Fills the template and writes the document: money rounded to the cent
    // so that each total is the sum of the figures printed above it
    // (ImporteImpreso.h), prices with their decimals, two at least, and the
    // date in the chosen language. The reason in words when no
    // document was written; a template that lacks a bookmark the quote fills
    // gives none, and the reason names it.
    static std::optional<QString> generar(const QString &plantilla, const QString &destino,
                                          const DatosDocumentoPresupuesto &datos,
                                          const QList<LineaDocumentoPresupuesto> &lineas);
};

} // namespace pexalo
