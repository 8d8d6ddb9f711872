// No text box of any form holds a character the databases cannot store as
// it is: NUL (they cut a text at the first one, or refuse it), half of a
// surrogate pair without its other half, and the noncharacters U+FFFE and
// U+FFFF (no encoding the drivers speak carries them unchanged). What a user
// types, pastes, drops or composes into a line edit, an editable combo or a
// multi-line box loses them at once. One filter on the application serves
// every box of every form, including those created later; the removal joins
// the user's edit, so one undo takes back both.
#pragma once

#include <QObject>

namespace pexalo {

class CajasSinNulos : public QObject {
    Q_OBJECT
public:
    // Installs the one filter on the running application; again is harmless.
    static void instalar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace pexalo
