// A word-processor document filled from a template through its named
// bookmarks: the company's own invoice, return and quote layouts stay theirs,
// the program only writes text where a bookmark says.
#pragma once

#include "core/Traduccion.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace pexalo {

class DocumentoWord {
public:
    // Its messages in the chosen language, or in Spanish for a form whose
    // messages stay Spanish.
    explicit DocumentoWord(IdiomaMensajes idioma = IdiomaMensajes::Elegido);
    ~DocumentoWord();
    DocumentoWord(const DocumentoWord &) = delete;
    DocumentoWord &operator=(const DocumentoWord &) = delete;

    // Reads a template (.dotx) or a document (.docx). False, with error() in
    // words, when the file is missing or is not such a document, or is the
    // program's open database (left unread).
    bool abrir(const QString &ruta);
    QString error() const;

    // Whether the document has a bookmark of exactly this name.
    bool tieneMarcador(const QString &nombre) const;

    // Writes the text at the bookmark of exactly this name ("txtIVA" is not
    // "txtIVA1"), as the word processor types over it: an empty bookmark
    // receives it with the formatting of the text beside it; a bookmark
    // around content (across runs, paragraphs or cells, or around whole
    // paragraphs) has it replaced, its first run keeping its formatting and
    // taking the text; a bookmark over table columns puts it in its first
    // cell and empties the others. Starts and ends are paired by id; of
    // several starts of one name the one with an end counts. A line break in
    // the text starts a new line; characters a document cannot hold are
    // dropped. False when the document has no such bookmark or no place for
    // the text; the name is then kept in marcadoresFaltantes().
    bool escribirEnMarcador(const QString &nombre, const QString &texto);

    // Removes the whole table that holds the bookmark. False when the
    // bookmark is missing or lies outside any table.
    bool borrarTablaDeMarcador(const QString &nombre);

    // The bookmarks asked for that could not be written, in the order asked.
    QStringList marcadoresFaltantes() const;
    // Those bookmarks in words, naming the template; empty when every
    // bookmark asked for was written.
    QString errorDeMarcadores() const;

    // Writes the filled document as a .docx (a template becomes a document),
    // whole or not at all: a failure leaves any file already at the path as
    // it was. False with error() in words; the program's open database is
    // never written.
    bool guardar(const QString &destino);

private:
    struct Datos;
    std::unique_ptr<Datos> d;
    IdiomaMensajes m_idioma;
};

} // namespace pexalo
