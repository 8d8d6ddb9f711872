#include "TraduccionesQt.h"

#include "core/Formatos.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <optional>

namespace pexalo {

void aplicarIdiomaQt()
{
    // A translator takes itself out of the application when it is destroyed.
    static std::unique_ptr<QTranslator> installed;
    // The language applied last: a first start applies the language chosen,
    // then start-up applies it again.
    static std::optional<QLocale> applied;
    const QLocale locale = localeActual();
    if (applied == locale)
        return;
    applied = locale;
    installed.reset();
    // "qtbase_pt_BR", else "qtbase_pt": the most specific file there is.
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator.get())) {
        installed = std::move(translator);
    }
    // The open windows hear of the change also where Qt has no file for the
    // language (and so sent nothing): their headings follow it.
    if (QCoreApplication *application = QCoreApplication::instance()) {
        QEvent cambio(QEvent::LanguageChange);
        QCoreApplication::sendEvent(application, &cambio);
    }
}

} // namespace pexalo
