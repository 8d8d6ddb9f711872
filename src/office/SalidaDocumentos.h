// What becomes of a filled document: printed through the system's print
// command after LibreOffice has turned it into PDF, opened with the desktop's
// own program (or as a new untitled document based on it), or attached to a
// new mail. The commands are settings; each runs without a shell, the file
// names passed as whole arguments.
#pragma once

#include "core/Traduccion.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;
class QProcess;

namespace pexalo {

class ExclusiveFileLock;

struct ComandosSalida {
    // Placeholders, each a whole argument or inside one: {archivo} the
    // document, {carpeta} the folder the PDF goes to, {perfil} a working
    // folder of the converter's own, which the conversions of all the user's
    // processes use one at a time.
    QString convertirPdf;
    // {archivo} the PDF, {copias} the number of copies.
    QString imprimir;
    // {archivo} a stored document, opened as a new untitled document based on
    // it, so that what the user saves never replaces it. Unset: the desktop's
    // program for .docx files when it is LibreOffice (its "-n"); empty: none.
    std::optional<QString> nuevoDocumento{};
    // {archivo} a file the desktop opens with its own program for that kind
    // of file; the command ends with an error when no program took it.
    QString abrirArchivo = abrirArchivoPredeterminado();
    // How long the print command may run before it is ended.
    int esperaImpresionMs = 30'000;
    // How long the converter may run before it is ended, with every program
    // it started. LibreOffice's first conversion on a new working folder
    // takes a few seconds.
    int esperaConversionMs = 120'000;

    // The settings ComandoConvertirPdf, ComandoImprimir and
    // ComandoNuevoDocumento; the defaults for those unset.
    static ComandosSalida deAjustes();
    static QString convertirPdfPredeterminado();
    static QString imprimirPredeterminado();
    static QString abrirArchivoPredeterminado();
    // LibreOffice's "-n" when the desktop opens .docx files with LibreOffice;
    // empty otherwise.
    static QString nuevoDocumentoDelEscritorio();
};

// The words of a command with its placeholders filled; empty when the
// command is empty or its quoting is unbalanced.
QStringList argumentosDeComando(const QString &comando, const QList<std::pair<QString, QString>> &valores);

class SalidaDocumentos {
public:
    // Its reasons in the chosen language, or in Spanish for a form whose
    // messages stay Spanish.
    explicit SalidaDocumentos(ComandosSalida comandos = ComandosSalida::deAjustes(),
                              IdiomaMensajes idioma = IdiomaMensajes::Elegido);

    // Converts the document and sends it to the default printer; a converter
    // on the working folder ({perfil}) waits while another conversion of the
    // user's is on it (mientrasEspera runs meanwhile). The reason
    // in words when it was not sent for sure: when the print command fails,
    // that nothing was printed and what to check, then the command's own
    // words. A print command that ran out of time, or failed after telling of
    // a job in the print queue, may have queued it all the same: then the
    // words say that nobody knows whether it printed and to look at the print
    // queue, and *quizaEnviado is set.
    std::optional<QString> imprimir(const QString &documento, int copias,
                                    bool *quizaEnviado = nullptr) const;
    // What opening a file later tells, in words, when no program took it.
    using SiNoSeAbre = std::function<void(const QString &motivo)>;

    // The desktop's program for the file; the reason in words when the
    // opener could not start. The opener may find no program after this
    // returns (it waits for the program it starts): `siNoSeAbre` then runs
    // on this thread, unless `contexto` is gone by then.
    std::optional<QString> abrir(const QString &documento, const QObject *contexto = nullptr,
                                 SiNoSeAbre siNoSeAbre = {}) const;
    // The document for the user to edit, the file itself untouched: a new
    // untitled document based on it where the program allows it; otherwise a
    // copy in `carpetaCopias`, named after the document and the moment, which
    // the desktop's program opens and nothing ever removes (the user may be
    // editing it). The reason in words when nothing opened; when no program
    // takes the copy, `siNoSeAbre` hears where it was left, as abrir() says.
    std::optional<QString> abrirComoNuevo(const QString &documento, const QString &carpetaCopias,
                                          const QObject *contexto = nullptr,
                                          SiNoSeAbre siNoSeAbre = {}) const;
    // A new mail of the desktop's mail program with the file attached.
    std::optional<QString> enviarPorCorreo(const QString &documento) const;

    // Runs every few tens of milliseconds while a command started here runs
    // (the converter, the print command), on this thread: the caller keeps
    // its windows painted and tells the user what is going on.
    std::function<void()> mientrasEspera;

private:
    // Why a command did not end well: its reason in words, whether it ran out
    // of time (and was ended), and what it wrote.
    struct FalloComando {
        QString motivo;
        bool sinTiempo = false;
        QString salida{};
    };
    // How a command that ran out of time is ended: alone, or with every
    // program it started.
    enum class Fin { SoloElComando, ConLoQueInicio };
    // `turno`, when given, is handed to the command: held as long as it or
    // a program it started runs.
    std::optional<FalloComando> ejecutar(const QStringList &argumentos, int esperaMs,
                                         Fin fin = Fin::SoloElComando,
                                         const ExclusiveFileLock *turno = nullptr) const;
    // The document as PDF in `carpeta`; the reason in words when the
    // converter failed.
    std::optional<QString> convertir(const QString &documento, const QString &carpeta) const;
    // Whether the command ended within its time, mientrasEspera running meanwhile.
    bool esperarFin(QProcess &proceso, int esperaMs) const;

    ComandosSalida m_comandos;
    IdiomaMensajes m_idioma;
};

} // namespace pexalo
