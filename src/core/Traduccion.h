// The interface's texts in the chosen language. Spanish texts, exactly as the
// forms display them, are the keys of the translations in lang.db.
#pragma once

#include "data/IdiomaMensajes.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace pexalo {

// A text in the current language (estado().IdiomaActual), found in any
// language of its group without regard to letter case; the text itself when
// the language is Spanish, the text is unknown or the look-up fails.
QString Traducir(const QString &texto);

// The text in the chosen language, or as given (Spanish) for IdiomaMensajes::Espanol.
QString Traducir(const QString &texto, IdiomaMensajes idioma);

// What becomes of a translating form's window caption.
enum class CaptionRule {
    WithApplicationTitle, // the translated caption + " - " + the application title
    CaptionAlone,         // the translated caption alone (login, product and warehouse forms)
    Unchanged,            // the form sets its caption itself (the About box)
};

// The form-translation routine: each translating form calls it once at load
// with the object names of the controls whose texts it translates. A name
// stands for the control of that name and for every element of its control
// array (name_0, name_1, ...). Labels and buttons give their text, frames
// their title, grids and list views their column headers, tab widgets their
// tab texts; a listed control's tool tip is translated too.
void traducirControles(QWidget *form, const QStringList &objectNames, CaptionRule rule);

} // namespace pexalo
