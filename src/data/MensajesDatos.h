// What the data layer tells the user in its own words (a lost server, a number
// beyond the bound, a database file replaced) instead of the driver's text, in the interface language.
// The layer that knows that language installs its translation; until then,
// and on any thread but the program's main one, the words are Spanish.
#pragma once

#include <QString>

namespace pexalo {

using TraduccionMensajes = QString (*)(const QString &texto);
void setTraduccionMensajes(TraduccionMensajes traducir);

// The Spanish texts, as the translations know them.
QString textoConexionPerdida();
QString textoFueraDeRango();
QString textoArchivoReemplazado();

// The same, translated.
QString mensajeConexionPerdida();
QString mensajeFueraDeRango();
QString mensajeArchivoReemplazado();

} // namespace pexalo
