// Returns and sales are stored as documents of at most fifteen lines each,
// numbered one after another from the number the user typed: lines 1, 16,
// 31... begin a document, whose number is the previous one plus one.
#pragma once

#include <QString>
#include <QStringList>

#include <limits>
#include <optional>

namespace pexalo {

inline constexpr int lineasPorDocumento = 15;

// The numbers of the documents a save of this many lines stores, the first
// as typed (numeroDocumento). Several documents need a whole number to count from ("0012" is
// followed by "13"); without one, nullopt: the save is refused before
// anything is written.
std::optional<QStringList> numerosDeDocumentos(const QString &numeroTipeado, int lineas);

// Whether line i (0-based, in list order) begins a document.
constexpr bool empiezaDocumento(int linea)
{
    return linea % lineasPorDocumento == 0;
}

// The refusal shown when the numbers cannot be counted.
QString numeroNoConsecutivo();

// What a save that stored several documents tells the user, in the chosen
// language: how many and their numbers. Empty for a single document, whose
// number the form shows.
QString avisoDocumentosGuardados(const QStringList &numeros);

} // namespace pexalo
