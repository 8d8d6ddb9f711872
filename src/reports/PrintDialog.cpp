/*
 * Adjusts a print dialog built by Qt: the platform helper prepares its file dialogs, then the
 * accept button is rewired so that a print-to-file name the database check refuses is warned about
 * before Qt's own field check runs.
 */
#include "PrintDialog.h"

#include "data/DatabaseFiles.h"
#include "platform/DialogosArchivo.h"
#include "platform/MessageSink.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>

namespace pexalo::reports {

void preparePrintDialog(QPrintDialog &dialog)
{
    prepararDialogoImpresion(dialog);
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    // A dialog lacking either widget is left as prepared.
    if (!buttons || !name)
        return;
    // Qt checks the file by opening it for appending, and closes it again.
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, name] {
        // The name is checked only while its field is enabled, that is, when printing to a file.
        const QString refusal = name->isEnabled() ? databaseFileRefusal(name->text()) : QString();
        if (!refusal.isEmpty()) {
            showMessage(refusal, applicationTitle(), MessageIcon::Warning);
            name->setFocus();
            return;
        }
        // Qt's own check runs next; if the dialog has no such invokable method, it is accepted
        // directly.
        if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields"))
            dialog.accept();
    });
}

} // namespace pexalo::reports
