// Translation: the look-up in lang.db, the form-translation routine, the
// language dialog, the translation source with its generator, the lang.db the
// build puts beside the program, and the shipped sources against the glossary.
#include "TextosEnEspanol.h"
#include "TextosTraducidos.h"
#include "TranslationGlossary.h"

#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "TranslationSource.h"
#include "data/Conexiones.h"
#include "data/MensajesDatos.h"
#include "core/Estado.h"
#include "core/Traduccion.h"
#include "app/frmIdioma.h"
#include "platform/cQueryReg.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

Q_DECLARE_METATYPE(pexalo::CaptionRule)
Q_DECLARE_METATYPE(pexalo::IdiomaMensajes)
Q_DECLARE_METATYPE(pexalo::translations::TranslationRow)

using namespace pexalo;
using namespace Qt::StringLiterals;
using namespace pexalo::translations;
using pexalo::test::RecordingMessageSink;
namespace glossary = pexalo::test::glossary;

namespace {

// Name under which initTestCase registers the fixture lang.db. cleanup reopens the secondary
// connection on it whenever a test closed or replaced it.
const QString translationDataSource = QStringLiteral("PEXALO_LANG_TEST");

// A source written with "|" between the fields, easier to read here than tabs.
QByteArray tsv(const char *text)
{
    // Every "|" becomes a tab, so a fixture text cannot itself hold a "|".
    return QByteArray(text).replace('|', '\t');
}

// Besides plain translations: a regional wording (group 2), languages without
// a row (3, 5), apostrophes (4), a translation that is Null (5, set below),
// an English text shared by two groups written high group first (6, 7), and
// a trailing blank (8).
const QByteArray fixtureSource = tsv("# fixture\n"
                                     "1|1|Atención\n1|2|Attention\n1|3|Atenção\n1|4|Attention\n"
                                     "1|5|Attenzione\n"
                                     "2|1|&Password:\n2|2|&Password:\n2|3|&Senha:\n"
                                     "2|4|&Mot de passe :\n2|5|&Password:\n2|6|&Contraseña:\n"
                                     "2|7|&Contraseña:\n"
                                     "3|1|Cancelar\n3|2|Cancel\n3|4|Annuler\n"
                                     "4|1|Nombre del usuario\n4|2|User's name\n"
                                     "4|4|Nom de l'utilisateur\n"
                                     "5|1|Versión\n5|2|Version\n5|4|Version\n"
                                     "7|1|Denominación\n7|2|Name\n7|4|Dénomination\n"
                                     "6|1|Nombre\n6|2|Name\n6|4|Nom\n"
                                     "8|1|Soporte técnico:\\s\n8|2|Technical support:\\s\n");

// Runs statements on an SQLite file directly, not through the program's connections.
bool runOnFile(const QString &path, const QStringList &statements, bool readOnly = false,
               QStringList *firstColumn = nullptr)
{
    // ok starts from whether the file opened, and each statement runs only while everything before
    // it succeeded. firstColumn gathers the first column of every row of every statement, in
    // order.
    bool ok = true;
    {
        // The connection and query live in this inner scope so they are destroyed before
        // removeDatabase. Otherwise Qt warns that the connection is still in use.
        QSqlDatabase database
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
        database.setDatabaseName(path);
        // The read-only checks open an existing file without creating or changing it. A file that
        // is not a database then makes the statement fail.
        if (readOnly)
            database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        ok = database.open();
        QSqlQuery query(database);
        for (const QString &statement : statements) {
            ok = ok && query.exec(statement);
            while (ok && firstColumn && query.next())
                firstColumn->append(query.value(0).toString());
        }
        query.finish();
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("direct"));
    return ok;
}

// Writes the language key straight into the settings file that cQueryReg reads. A null value
// removes the key to model a missing setting. Other values are stored as text as given, so " 6"
// keeps its blank.
void storeIdioma(const QVariant &value)
{
    QSettings settings(cQueryReg::settingsFile(claveConfiguracion, Hive::CurrentUser),
                       QSettings::IniFormat);
    if (value.isNull())
        settings.remove(QStringLiteral("idioma"));
    else
        settings.setValue(QStringLiteral("idioma"), value.toString());
}

QString storedIdioma()
{
    // Reads the key back through cQueryReg, the same way the program does.
    return cQueryReg().GetReg(claveConfiguracion, QStringLiteral("idioma"), Hive::CurrentUser);
}

// Listed in language-number order: the option at index i stands for language i + 1. For example,
// index 5 is optEspanolEspana, language 6.
const QStringList optionNames
    = {QStringLiteral("optEspanol"),      QStringLiteral("optIngles"),
       QStringLiteral("optPortugues"),    QStringLiteral("optFrances"),
       QStringLiteral("optItaliano"),     QStringLiteral("optEspanolEspana"),
       QStringLiteral("optEspanolMexico")};

// Returns the checked options in optionNames order, so an empty list means no option is selected.
QStringList checkedOptions(const QWidget &dialog)
{
    QStringList checked;
    for (const QString &name : optionNames) {
        if (dialog.findChild<QRadioButton *>(name)->isChecked())
            checked.append(name);
    }
    return checked;
}

QStringList filesIn(const QString &folder)
{
    // Lists files only, so a leftover temporary file beside lang.db shows up in the comparison.
    return QDir(folder).entryList(QDir::Files);
}

// One group of the shipped sources: its texts and where each stands, by language.
struct ShippedGroup {
    // Text of the group by language number. Language 1 is the Spanish key.
    QHash<int, QString> texts;
    QHash<int, QString> places; // "file:line"
};

struct ShippedSources {
    // Keyed by group number and ordered. error gathers the failure of every source file, one per
    // line.
    QMap<int, ShippedGroup> groups;
    QString error;
};

// Every .tsv of the translation folder, as the build reads it; read once.
const ShippedSources &shippedSources()
{
    // Built on first use and kept for the whole process. Files are read in name order, so when two
    // files give the same group and language, the row of the later file replaces the earlier one.
    static const ShippedSources sources = [] {
        ShippedSources read;
        const QDir folder(QStringLiteral(PEXALO_TRANSLATION_SOURCES));
        const QStringList names
            = folder.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
        // An empty folder is an error, so the tests that use these sources cannot pass over
        // nothing.
        if (names.isEmpty())
            read.error = QStringLiteral("no sources in ") + folder.path();
        for (const QString &name : names) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                read.error += name + QStringLiteral(": ") + file.errorString() + u'\n';
                continue;
            }
            const ParsedSource parsed = parseTranslationSource(file.readAll());
            // A file that fails to parse adds none of its rows; the other files are still read.
            if (!parsed.ok()) {
                read.error += QStringLiteral("%1:%2: %3\n").arg(name).arg(parsed.errorLine).arg(
                    parsed.error);
                continue;
            }
            for (const TranslationRow &row : parsed.rows) {
                ShippedGroup &group = read.groups[row.grupo];
                group.texts.insert(row.numero, row.texto);
                group.places.insert(row.numero, QStringLiteral("%1:%2").arg(name).arg(row.line));
            }
        }
        return read;
    }();
    return sources;
}

// Maps language numbers 1 to lastLanguage to the names used as data tags. Any other number gives
// "?".
const char *languageName(int numero)
{
    static const char *const names[] = {"Español",  "English",          "Português",
                                        "Français", "Italiano",         "Español (España)",
                                        "Español (México)"};
    return numero >= 1 && numero <= lastLanguage ? names[numero - 1] : "?";
}

// Glossary patterns ignore letter case, and with Unicode properties classes such as \w also match
// accented letters.
QRegularExpression glossaryPattern(const QString &pattern)
{
    return QRegularExpression(pattern,
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::UseUnicodePropertiesOption);
}

} // namespace

// Tests share the secondary connection opened on the fixture lang.db. The sink records every
// message box so a test can check that none was shown.
class TestTraduccion : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;

private slots:
    // Parses the fixture, writes it as lang.db under the test root, and then opens the secondary
    // connection on it.
    void initTestCase()
    {
        const ParsedSource parsed = parseTranslationSource(fixtureSource);
        QVERIFY2(parsed.ok(), qPrintable(parsed.error));
        const QString file = test::testRoot() + QStringLiteral("/lang.db");
        QString error;
        QVERIFY2(writeTranslationDatabase(parsed.rows, file, &error), qPrintable(error));
        // A source cannot hold an empty text, so the Null translation is made directly in the
        // written file.
        QVERIFY(runOnFile(file, {QStringLiteral("UPDATE traducciones SET Texto = NULL "
                                                "WHERE Grupo = 5 AND Numero = 4")}));
        error = test::registerSqliteDataSource(translationDataSource, file);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AbrirConexionSecundaria(translationDataSource, {});
    }

    // The translation connection is never closed by the program; closing it
    // here spares the driver a disconnect after the application is gone.
    void cleanupTestCase() { ConexionSecundaria()->close(); }

    void init()
    {
        // Each test starts with no recorded messages and no queued answers.
        sink.messages.clear();
        sink.answers.clear();
    }

    void cleanup()
    {
        // Reopens the fixture connection if a test closed it, and resets the language to Spanish
        // so the next test starts from 1.
        if (!ConexionSecundaria()->isOpen())
            AbrirConexionSecundaria(translationDataSource, {});
        estado().IdiomaActual = 1;
    }

    // Traced from the fixture: "Cancel" asked in French finds group 3 through its English row and
    // gives "Annuler". "&Senha:" asked in Italian gives group 2's "&Password:". "Name" is in
    // groups 6 and 7, and group 6 wins with "Nom". Group 5 in French is Null, so "Versión" stays
    // as it is.
    void traducir_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("expected");
        const QString atencion = QStringLiteral("Atención");
        QTest::newRow("english") << 2 << atencion << QStringLiteral("Attention");
        QTest::newRow("portuguese") << 3 << atencion << QStringLiteral("Atenção");
        QTest::newRow("french") << 4 << atencion << QStringLiteral("Attention");
        QTest::newRow("italian") << 5 << atencion << QStringLiteral("Attenzione");
        QTest::newRow("spain, own wording")
            << 6 << QStringLiteral("&Password:") << QStringLiteral("&Contraseña:");
        QTest::newRow("mexico, own wording")
            << 7 << QStringLiteral("&Password:") << QStringLiteral("&Contraseña:");
        // Group 1 has no row for language 6, so the Spanish text is returned unchanged.
        QTest::newRow("spain without a row keeps the spanish") << 6 << atencion << atencion;
        QTest::newRow("language without a row keeps the text")
            << 3 << QStringLiteral("Cancelar") << QStringLiteral("Cancelar");
        QTest::newRow("language with no rows at all") << 8 << atencion << atencion;
        QTest::newRow("english text asked in french")
            << 4 << QStringLiteral("Cancel") << QStringLiteral("Annuler");
        QTest::newRow("portuguese text asked in italian")
            << 5 << QStringLiteral("&Senha:") << QStringLiteral("&Password:");
        QTest::newRow("apostrophes")
            << 4 << QStringLiteral("User's name") << QStringLiteral("Nom de l'utilisateur");
        QTest::newRow("letter case ignored")
            << 2 << QStringLiteral("cANCELAR") << QStringLiteral("Cancel");
        QTest::newRow("letter case ignored beside an accent")
            << 3 << QStringLiteral("atención") << QStringLiteral("Atenção");
        QTest::newRow("trailing blank kept")
            << 2 << QStringLiteral("Soporte técnico: ") << QStringLiteral("Technical support: ");
        // Matching ignores letter case but not blanks: the stored text ends in a space, so the
        // text without it finds no row.
        QTest::newRow("without its trailing blank the text is unknown")
            << 2 << QStringLiteral("Soporte técnico:") << QStringLiteral("Soporte técnico:");
        QTest::newRow("null translation keeps the text")
            << 4 << QStringLiteral("Versión") << QStringLiteral("Versión");
        QTest::newRow("text of two groups: the lower group wins")
            << 4 << QStringLiteral("Name") << QStringLiteral("Nom");
        QTest::newRow("unknown text")
            << 2 << QStringLiteral("Texto que no existe") << QStringLiteral("Texto que no existe");
        QTest::newRow("empty text") << 2 << QString() << QString();
    }
    // No row may show a message: an unknown text or a missing language simply keeps the text.
    void traducir()
    {
        QFETCH(int, idioma);
        QFETCH(QString, texto);
        QFETCH(QString, expected);
        estado().IdiomaActual = idioma;
        QCOMPARE(Traducir(texto), expected);
        QCOMPARE(sink.texts(), QStringList());
    }

    // A form whose messages stay Spanish keeps them Spanish in any language.
    void traducirSegunElFormulario_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<IdiomaMensajes>("mensajes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("english, chosen language") << 2 << IdiomaMensajes::Elegido << u"Attention"_s;
        QTest::newRow("english, spanish form") << 2 << IdiomaMensajes::Espanol << u"Atención"_s;
        QTest::newRow("spanish, chosen language") << 1 << IdiomaMensajes::Elegido << u"Atención"_s;
    }
    // With IdiomaMensajes::Espanol the text stays Spanish even when language 2 is current.
    void traducirSegunElFormulario()
    {
        QFETCH(int, idioma);
        QFETCH(IdiomaMensajes, mensajes);
        QFETCH(QString, expected);
        estado().IdiomaActual = idioma;
        QCOMPARE(Traducir(u"Atención"_s, mensajes), expected);
    }

    // With the connection closed, any statement would show an error box.
    void spanishNeverReadsTheDatabase_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<int>("messages");
        QTest::newRow("spanish") << 1 << 0;
        QTest::newRow("no language") << 0 << 0;
        QTest::newRow("below spanish") << -1 << 0;
        QTest::newRow("english reads it, shows the failure, keeps the text") << 2 << 1;
    }
    // Closes the secondary connection first. Languages 1, 0 and -1 return the text with no
    // message, so no statement ran. Language 2 tries the look-up, shows exactly one failure and
    // still returns the text.
    void spanishNeverReadsTheDatabase()
    {
        QFETCH(int, idioma);
        QFETCH(int, messages);
        ConexionSecundaria()->close();
        estado().IdiomaActual = idioma;
        QCOMPARE(Traducir(QStringLiteral("Atención")), QStringLiteral("Atención"));
        QCOMPARE(sink.messages.size(), messages);
    }

    // WithApplicationTitle appends " - " and the application title to the translated caption.
    // CaptionAlone translates it alone, and Unchanged leaves the Spanish caption.
    void traducirControlesCaption_data()
    {
        QTest::addColumn<CaptionRule>("rule");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with the application title")
            << CaptionRule::WithApplicationTitle << QStringLiteral("Attention - Pexalo");
        QTest::newRow("caption alone") << CaptionRule::CaptionAlone << QStringLiteral("Attention");
        QTest::newRow("unchanged") << CaptionRule::Unchanged << QStringLiteral("Atención");
    }
    void traducirControlesCaption()
    {
        QFETCH(CaptionRule, rule);
        QFETCH(QString, expected);
        estado().IdiomaActual = 2;
        QWidget form;
        form.setWindowTitle(QStringLiteral("Atención"));
        traducirControles(&form, {}, rule);
        QCOMPARE(form.windowTitle(), expected);
    }

    // Only controls named in the list are translated. "lblLabels" covers lblLabels_0 and
    // lblLabels_1 but not lblLabelsExtra. Traced: the English row of "&Password:" is "&Password:",
    // so label0 keeps its text. The button's text and tooltip, the group box title, both table
    // headers and the tree header all change.
    void traducirControlesTranslatesTheListedControls()
    {
        estado().IdiomaActual = 2;
        QWidget form;
        auto *label0 = new QLabel(QStringLiteral("&Password:"), &form);
        label0->setObjectName(QStringLiteral("lblLabels_0"));
        auto *label1 = new QLabel(QStringLiteral("Cancelar"), &form);
        label1->setObjectName(QStringLiteral("lblLabels_1"));
        auto *unlisted = new QLabel(QStringLiteral("Cancelar"), &form);
        unlisted->setObjectName(QStringLiteral("lblLabelsExtra"));
        auto *button = new QPushButton(QStringLiteral("Cancelar"), &form);
        button->setObjectName(QStringLiteral("cmdCancel"));
        button->setToolTip(QStringLiteral("Atención"));
        auto *frame = new QGroupBox(QStringLiteral("Atención"), &form);
        frame->setObjectName(QStringLiteral("fraDatos"));
        auto *grid = new QTableWidget(0, 2, &form);
        grid->setObjectName(QStringLiteral("dtgLista"));
        grid->setHorizontalHeaderLabels({QStringLiteral("Atención"), QStringLiteral("Cancelar")});
        auto *list = new QTreeWidget(&form);
        list->setObjectName(QStringLiteral("lvwLista"));
        list->setHeaderLabels({QStringLiteral("Nombre del usuario")});

        traducirControles(&form,
                          {QStringLiteral("lblLabels"), QStringLiteral("cmdCancel"),
                           QStringLiteral("fraDatos"), QStringLiteral("dtgLista"),
                           QStringLiteral("lvwLista")},
                          CaptionRule::Unchanged);

        const QStringList texts = {label0->text(),
                                   label1->text(),
                                   unlisted->text(),
                                   button->text(),
                                   button->toolTip(),
                                   frame->title(),
                                   grid->horizontalHeaderItem(0)->text(),
                                   grid->horizontalHeaderItem(1)->text(),
                                   list->headerItem()->text(0)};
        QCOMPARE(texts, (QStringList{QStringLiteral("&Password:"), QStringLiteral("Cancel"),
                                     QStringLiteral("Cancelar"), QStringLiteral("Cancel"),
                                     QStringLiteral("Attention"), QStringLiteral("Attention"),
                                     QStringLiteral("Attention"), QStringLiteral("Cancel"),
                                     QStringLiteral("User's name")}));
    }

    // The stored value is read as a whole number, with surrounding blanks allowed. A missing,
    // empty, zero or unreadable value selects Spanish. A whole number with no matching option,
    // such as 9 or -2, selects nothing.
    void frmIdiomaLoadSelectsTheStoredLanguage_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("selected");
        const QStringList spanish = {QStringLiteral("optEspanol")};
        QTest::newRow("missing") << QVariant() << spanish;
        QTest::newRow("empty") << QVariant(QString()) << spanish;
        QTest::newRow("zero") << QVariant(QStringLiteral("0")) << spanish;
        QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << spanish;
        QTest::newRow("not a whole number") << QVariant(QStringLiteral("6.5")) << spanish;
        QTest::newRow("as written, with its blank")
            << QVariant(QStringLiteral(" 6")) << QStringList{QStringLiteral("optEspanolEspana")};
        QTest::newRow("without a blank")
            << QVariant(QStringLiteral("3")) << QStringList{QStringLiteral("optPortugues")};
        QTest::newRow("last language")
            << QVariant(QStringLiteral(" 7")) << QStringList{QStringLiteral("optEspanolMexico")};
        QTest::newRow("above 7 selects none") << QVariant(QStringLiteral(" 9")) << QStringList();
        QTest::newRow("negative selects none") << QVariant(QStringLiteral("-2")) << QStringList();
    }
    void frmIdiomaLoadSelectsTheStoredLanguage()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, selected);
        storeIdioma(stored);
        frmIdioma dialog;
        QCOMPARE(checkedOptions(dialog), selected);
    }

    // OK writes the number with a leading blank, as " 4". When no option is selected it writes
    // back the number it read, as " 9".
    void frmIdiomaOkStoresTheChoice_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("choose");
        QTest::addColumn<QString>("written");
        QTest::newRow("unchanged writes the same back")
            << QVariant(QStringLiteral(" 6")) << QString() << QStringLiteral(" 6");
        QTest::newRow("missing writes spanish") << QVariant() << QString() << QStringLiteral(" 1");
        QTest::newRow("not a number writes spanish")
            << QVariant(QStringLiteral("abc")) << QString() << QStringLiteral(" 1");
        QTest::newRow("another option") << QVariant(QStringLiteral(" 6"))
                                        << QStringLiteral("optFrances") << QStringLiteral(" 4");
        QTest::newRow("none selected keeps the number read")
            << QVariant(QStringLiteral(" 9")) << QString() << QStringLiteral(" 9");
    }
    void frmIdiomaOkStoresTheChoice()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, choose);
        QFETCH(QString, written);
        storeIdioma(stored);
        // Starts from 0 so the check below proves that OK itself set the current language.
        estado().IdiomaActual = 0;
        frmIdioma dialog;
        dialog.show();
        // With no option clicked, OK confirms whatever the dialog loaded.
        if (!choose.isEmpty())
            QTest::mouseClick(dialog.findChild<QRadioButton *>(choose), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("OKButton")),
                          Qt::LeftButton);
        QVERIFY(dialog.isHidden());
        QCOMPARE(storedIdioma(), written);
        // The current language becomes the written number without its blank.
        QCOMPARE(estado().IdiomaActual, written.trimmed().toInt());
    }

    // Qt's own buttons and dialogs follow the choice at once.
    void frmIdiomaOkTranslatesQtsOwnTexts_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("Español") << QStringLiteral("optEspanol") << QStringLiteral("&Sí")
                                 << QStringLiteral("Cancelar");
        QTest::newRow("English") << QStringLiteral("optIngles") << QStringLiteral("&Yes")
                                 << QStringLiteral("Cancel");
        QTest::newRow("Português") << QStringLiteral("optPortugues") << QStringLiteral("&Sim")
                                   << QStringLiteral("Cancelar");
        QTest::newRow("Français") << QStringLiteral("optFrances") << QStringLiteral("&Oui")
                                  << QStringLiteral("Annuler");
        QTest::newRow("Italiano") << QStringLiteral("optItaliano") << QStringLiteral("&Sì")
                                  << QStringLiteral("Annulla");
        QTest::newRow("Español (México)") << QStringLiteral("optEspanolMexico") << QStringLiteral("&Sí")
                                          << QStringLiteral("Cancelar");
    }
    // Button texts of a message box and a button box made after OK follow the language just
    // chosen. Mexico's Spanish shares the Spanish texts.
    void frmIdiomaOkTranslatesQtsOwnTexts()
    {
        QFETCH(QString, option);
        QFETCH(QString, yes);
        QFETCH(QString, cancel);
        frmIdioma dialog;
        dialog.show();
        QTest::mouseClick(dialog.findChild<QRadioButton *>(option), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("OKButton")), Qt::LeftButton);
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), yes);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), cancel);
    }

    // Closing the dialog or pressing Escape must write nothing, even after another option was
    // clicked.
    void frmIdiomaCancelWritesNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("close box") << true;
        QTest::newRow("escape") << false;
    }
    void frmIdiomaCancelWritesNothing()
    {
        QFETCH(bool, closeBox);
        storeIdioma(QStringLiteral(" 3"));
        // Language 3 is both stored and current, so any change by the cancel would show in either
        // check.
        estado().IdiomaActual = 3;
        frmIdioma dialog;
        dialog.show();
        QTest::mouseClick(dialog.findChild<QRadioButton *>(QStringLiteral("optFrances")),
                          Qt::LeftButton);
        if (closeBox)
            dialog.close();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isHidden());
        QCOMPARE(storedIdioma(), QStringLiteral(" 3"));
        QCOMPARE(estado().IdiomaActual, 3);
    }

    // Start-up's modal entry point: the shared dialog answers and is unloaded.
    void elegirIdioma_data()
    {
        QTest::addColumn<bool>("pressOk");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("idioma");
        QTest::newRow("italian, OK") << true << QStringLiteral(" 5") << 5;
        QTest::newRow("close box: no language yet") << false << QString() << 0;
    }
    // elegirIdioma runs its own modal loop. The zero-time timer fires inside that loop, finds the
    // modal dialog, clicks Italian, and then either presses OK or closes. answered proves the
    // timer really found the dialog rather than the call returning before any modal loop ran.
    void elegirIdioma()
    {
        QFETCH(bool, pressOk);
        QFETCH(QString, written);
        QFETCH(int, idioma);
        // No stored language and language 0 model a first start.
        storeIdioma(QVariant());
        estado().IdiomaActual = 0;
        bool answered = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<frmIdioma *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            answered = true;
            QTest::mouseClick(dialog->findChild<QRadioButton *>(QStringLiteral("optItaliano")),
                              Qt::LeftButton);
            if (pressOk)
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("OKButton")),
                                  Qt::LeftButton);
            else
                dialog->close();
        });
        frmIdioma::elegirIdioma();
        QVERIFY(answered);
        QCOMPARE(storedIdioma(), written);
        QCOMPARE(estado().IdiomaActual, idioma);
        // After the call no frmIdioma may remain among the top-level widgets: the dialog is gone,
        // not merely hidden.
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(windows.begin(), windows.end(),
                             [](QWidget *w) { return qobject_cast<frmIdioma *>(w); }));
    }

    void sourceRefusesMalformedLines_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("line");
        QTest::newRow("two fields") << tsv("1|1\n") << 1;
        QTest::newRow("raw tab inside a text") << tsv("1|1|A|B\n") << 1;
        QTest::newRow("grupo not a number") << tsv("x|1|A\n") << 1;
        QTest::newRow("grupo 0") << tsv("0|1|A\n") << 1;
        QTest::newRow("numero 0") << tsv("1|0|A\n") << 1;
        QTest::newRow("numero 8") << tsv("1|8|A\n") << 1;
        QTest::newRow("numero with a blank") << tsv("1| 1|A\n") << 1;
        QTest::newRow("empty text") << tsv("1|1|\n") << 1;
        QTest::newRow("raw trailing blank") << tsv("1|1|A \n") << 1;
        QTest::newRow("raw leading blank") << tsv("1|1| A\n") << 1;
        QTest::newRow("unknown escape") << tsv("1|1|A\\x\n") << 1;
        QTest::newRow("backslash at the end") << tsv("1|1|A\\\n") << 1;
        QTest::newRow("not utf-8") << tsv("1|1|Atenci\xf3n\n") << 1;
        QTest::newRow("lines counted past comments and blank lines")
            << tsv("# header\n\n1|1|A \n") << 3;
        // Checks across rows report the line of the row that breaks them. A language repeated in
        // group 1 is caught at the third row.
        QTest::newRow("language given twice in a group") << tsv("1|1|A\n1|2|B\n1|2|C\n") << 3;
        QTest::newRow("group without spanish") << tsv("1|1|A\n2|2|B\n") << 2;
        QTest::newRow("spanish text in two groups, letter case aside")
            << tsv("1|1|Cerrar\n2|1|cerrar\n") << 2;
        QTest::newRow("spanish text that is another group's translation")
            << tsv("1|1|Salir\n1|2|Exit\n2|2|Salir\n2|1|Fin\n") << 3;
    }
    // A refused source yields no rows at all, even rows before the faulty line.
    void sourceRefusesMalformedLines()
    {
        QFETCH(QByteArray, source);
        QFETCH(int, line);
        const ParsedSource parsed = parseTranslationSource(source);
        QCOMPARE(parsed.errorLine, line);
        QVERIFY(!parsed.error.isEmpty());
        QVERIFY(parsed.rows.isEmpty());
    }

    // The texts hold placeholders of their own; the message names them as written.
    void sourceNamesATextWithPlaceholdersAsWritten()
    {
        const ParsedSource parsed =
            parseTranslationSource(tsv("1|1|Venta %1 de %2\n2|1|venta %1 de %2\n"));
        QCOMPARE(parsed.errorLine, 2);
        QVERIFY2(parsed.error.contains(QStringLiteral("\"Venta %1 de %2\" is the Spanish text of "
                                                      "group 1 and also a text of group 2 (line 2)")),
                 qPrintable(parsed.error));
    }

    void sourceReadsEscapesCommentsAndLineEnds()
    {
        const ParsedSource parsed = parseTranslationSource(
            tsv("\xEF\xBB\xBF# comment\r\n\r\n1|1|Soporte técnico:\\s\r\n1|2|\\sa\\tb\\nc\\\\d\n"
                "   \n# 2|1|commented out\n2|1|Ítem # no comment\n"));
        QVERIFY2(parsed.ok(), qPrintable(parsed.error));
        QStringList rows;
        for (const TranslationRow &row : parsed.rows)
            rows.append(QStringLiteral("%1/%2/%3/%4")
                            .arg(row.grupo)
                            .arg(row.numero)
                            .arg(row.line)
                            .arg(row.texto));
        QCOMPARE(rows, (QStringList{QStringLiteral("1/1/3/Soporte técnico: "),
                                    QStringLiteral("1/2/4/ a\tb\nc\\d"),
                                    QStringLiteral("2/1/7/Ítem # no comment")}));
    }

    // lang.db is replaced whole: a failed write leaves the old file and no litter.
    void writerReplacesWholeOrNothing_data()
    {
        QTest::addColumn<QList<TranslationRow>>("rows");
        QTest::addColumn<bool>("ok");
        const TranslationRow spanish{1, 1, QStringLiteral("Atención"), 1};
        const TranslationRow english{1, 2, QStringLiteral("Attention"), 2};
        // The third row repeats the second one's group and language, and the database refuses it
        // when written.
        QTest::newRow("written") << QList<TranslationRow>{spanish, english} << true;
        QTest::newRow("refused by the database")
            << QList<TranslationRow>{spanish, english, english} << false;
    }
    // Puts a file holding "old" where lang.db goes, then writes. Success leaves the two texts. A
    // refused write must leave the "old" bytes, which are not a database, so the read-only query
    // fails and reads nothing. Either way the folder may hold only lang.db.
    void writerReplacesWholeOrNothing()
    {
        QFETCH(QList<TranslationRow>, rows);
        QFETCH(bool, ok);
        // Each row gets its own folder, named after its data tag, so the rows cannot see each
        // other's files.
        const QString folder
            = test::testRoot() + QStringLiteral("/writer-") + QTest::currentDataTag();
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/lang.db");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();

        QString error;
        QCOMPARE(writeTranslationDatabase(rows, path, &error), ok);
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("lang.db")});
        QStringList texts;
        QCOMPARE(runOnFile(path, {QStringLiteral("SELECT Texto FROM traducciones ORDER BY Numero")},
                           true, &texts),
                 ok);
        const QStringList expected
            = ok ? QStringList{QStringLiteral("Atención"), QStringLiteral("Attention")}
                 : QStringList();
        QCOMPARE(texts, expected);
    }

    // The build runs the generator; a malformed source must fail it, naming the line.
    void generatorFailsTheBuildOnAMalformedSource_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("well-formed") << tsv("1|1|Atención\n1|2|Attention\n") << 0 << QString();
        QTest::newRow("malformed") << tsv("1|1|Atención\n1|2|Attention \n") << 1
                                   << QStringLiteral("traducciones.tsv:2: error: ");
    }
    void generatorFailsTheBuildOnAMalformedSource()
    {
        QFETCH(QByteArray, source);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString folder
            = test::testRoot() + QStringLiteral("/generator-") + QTest::currentDataTag();
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/traducciones.tsv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source);
        file.close();

        QProcess generator;
        generator.start(QStringLiteral(PEXALO_MAKE_LANG_DB),
                        {file.fileName(), folder + QStringLiteral("/lang.db")});
        // Waits up to Qt's default of 30 seconds. A generator that hangs or fails to start fails
        // the test here.
        QVERIFY(generator.waitForFinished());
        const QString errors = QString::fromUtf8(generator.readAllStandardError());
        QCOMPARE(generator.exitCode(), exitCode);
        QVERIFY2(message.isEmpty() ? errors.isEmpty() : errors.contains(message),
                 qPrintable(errors));
        QCOMPARE(QFile::exists(folder + QStringLiteral("/lang.db")), exitCode == 0);
    }

    // The data layer's own words (a server out of reach, a number out of
    // range, a database file replaced) are looked up as every other text: in
    // the built translations, in the interface language, on the program's
    // main thread.
    void dataLayerWordsInTheInterfaceLanguage_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("palabras"); // "lost server", "out of range", "file moved"
        QTest::addColumn<QString>("expected");
        QTest::newRow("lost server, english")
            << 2 << QStringLiteral("lost server")
            << QStringLiteral("There is no connection to the database server. Nothing was saved. "
                              "When the server is available again, try again: the program will "
                              "reconnect.");
        QTest::newRow("out of range, italian")
            << 5 << QStringLiteral("out of range")
            << QStringLiteral("Un valore (quantità, prezzo, costo, importo o percentuale), "
                              "inserito o calcolato, è fuori dall'intervallo ammesso (da "
                              "-999.999.999.999 a 999.999.999.999).");
        QTest::newRow("out of range, spanish")
            << 1 << QStringLiteral("out of range") << textoFueraDeRango();
        QTest::newRow("file moved, french")
            << 4 << QStringLiteral("file moved")
            << QStringLiteral("Le fichier de la base de données a été déplacé, remplacé ou "
                              "supprimé pendant que le programme l'utilisait. Rien n'a été "
                              "enregistré. Fermez le programme, puis rouvrez-le.");
        QTest::newRow("file moved, spain")
            << 6 << QStringLiteral("file moved")
            << QStringLiteral("El archivo de la base de datos se ha movido, sustituido o "
                              "eliminado mientras el programa lo usaba. No se ha guardado nada. "
                              "Cierre el programa y vuelva a abrirlo.");
        // The label before the engine's own number and words, which stay as the engine gave them.
        QTest::newRow("error number, english")
            << 2 << QStringLiteral("error number")
            << QStringLiteral("Error number: 19\nNOT NULL constraint failed: productos.CatId");
        QTest::newRow("error number, french")
            << 4 << QStringLiteral("error number")
            << QStringLiteral("Erreur numéro : 19\nNOT NULL constraint failed: productos.CatId");
        QTest::newRow("error number, spain")
            << 6 << QStringLiteral("error number")
            << QStringLiteral("Error número: 19\nNOT NULL constraint failed: productos.CatId");
        QTest::newRow("file moved, mexico")
            << 7 << QStringLiteral("file moved")
            << QStringLiteral("El archivo de la base de datos fue movido, reemplazado o eliminado "
                              "mientras el programa lo usaba. No se guardó nada. Cierre el "
                              "programa y vuelva a abrirlo.");
    }
    // Switches the secondary connection to the lang.db built beside the test program, and the
    // scope guard switches back to the fixture however the test ends. The same current-language
    // rule then translates the data layer's messages, and no error box may appear.
    void dataLayerWordsInTheInterfaceLanguage()
    {
        QFETCH(int, idioma);
        QFETCH(QString, palabras);
        QFETCH(QString, expected);
        const QString built = QStringLiteral("PEXALO_LANG_BUILT");
        const QString error = test::registerSqliteDataSource(
            built, QCoreApplication::applicationDirPath() + QStringLiteral("/lang.db"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AbrirConexionSecundaria(built, {});
        const auto fixture = qScopeGuard([] {
            AbrirConexionSecundaria(translationDataSource, {});
        });
        estado().IdiomaActual = idioma;
        // Chooses which of the data layer's sentences to build from the row's name. Any other name
        // gets the lost-connection one.
        const QString dichas = palabras == QLatin1String("out of range") ? mensajeFueraDeRango()
            : palabras == QLatin1String("error number")
            ? detalleError(19, QStringLiteral("NOT NULL constraint failed: productos.CatId"))
            : palabras == QLatin1String("file moved")
            ? mensajeFalla(ErrorKind::FileMoved, Operacion::Guardar)
            : mensajeFalla(ErrorKind::ConnectionLost, Operacion::Guardar);
        QCOMPARE(dichas, expected);
        // Off the main thread the words stay Spanish: the translations'
        // connection belongs to the main one.
        QString elsewhere;
        // Runs the same call on a worker thread. There the text must stay Spanish.
        std::unique_ptr<QThread> worker(QThread::create([&] { elsewhere = mensajeFueraDeRango(); }));
        worker->start();
        QVERIFY(worker->wait());
        QCOMPARE(elsewhere, textoFueraDeRango());
        QCOMPARE(sink.texts(), QStringList());
    }

    // Languages 6 and 7 may leave a text to the Spanish; the others may not.
    void shippedGroupsHaveEveryFullLanguage_data()
    {
        QTest::addColumn<int>("numero");
        // Languages 2 to 5 must be complete. The regional 6 and 7 are left out because they may
        // fall back on Spanish.
        for (int numero = 2; numero <= 5; ++numero)
            QTest::newRow(languageName(numero)) << numero;
    }
    // Lists every shipped group with no row in this language, placed at its Spanish row, so one
    // run reports all gaps at once.
    void shippedGroupsHaveEveryFullLanguage()
    {
        QFETCH(int, numero);
        const ShippedSources &sources = shippedSources();
        QVERIFY2(sources.error.isEmpty(), qPrintable(sources.error));
        QStringList missing;
        for (auto group = sources.groups.cbegin(); group != sources.groups.cend(); ++group) {
            if (!group->texts.contains(numero))
                missing.append(QStringLiteral("%1: group %2 \"%3\"")
                                   .arg(group->places.value(1))
                                   .arg(group.key())
                                   .arg(group->texts.value(1)));
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }

    // How the sources are read for the texts they hand to Traducir.
    void textosTraducidosDeUnaFuente_data()
    {
        QTest::addColumn<QString>("fuente");
        QTest::addColumn<QStringList>("textos");
        QTest::newRow("literal") << u"showMessage(Traducir(QStringLiteral(\"Hola\")));"_s
                                 << QStringList{u"Hola"_s};
        QTest::newRow("adjacent literals over two lines")
            << u"Traducir(u\"El producto %1 no \"\n    \"tiene Lote.\"_s).arg(p);"_s
            << QStringList{u"El producto %1 no tiene Lote."_s};
        QTest::newRow("escapes") << u"Traducir(QStringLiteral(\"El \\\"texto\\\"\\n\"))"_s
                                 << QStringList{u"El \"texto\"\n"_s};
        QTest::newRow("either of two") << u"Traducir(si ? QStringLiteral(\"Si\") : u\"No\"_s)"_s
                                       << QStringList{u"Si"_s, u"No"_s};
        QTest::newRow("a constant of the file")
            << u"const QString aviso\n    = QStringLiteral(\"Ya existe.\");\n"
               "void f() { showMessage(Traducir(aviso)); }"_s
            << QStringList{u"Ya existe."_s};
        QTest::newRow("a value made at run time") << u"Traducir(label->text()); Traducir(texto);"_s
                                                  << QStringList{};
        QTest::newRow("commented out")
            << u"// Traducir(QStringLiteral(\"Viejo\"))\n/* Traducir(u\"Otro\"_s) */"_s
            << QStringList{};
        QTest::newRow("the function itself") << u"QString Traducir(const QString &texto);"_s
                                             << QStringList{};
        QTest::newRow("with the language of the form")
            << u"Traducir(QStringLiteral(\"Hola\"), m_idioma).arg(n)"_s << QStringList{u"Hola"_s};
        QTest::newRow("a constant, with the language of the form")
            << u"const QString aviso = u\"Ya existe.\"_s;\nTraducir(aviso, idioma);"_s
            << QStringList{u"Ya existe."_s};
        QTest::newRow("the data layer's look-up")
            << u"throw RecordsetError(textoTraducido(u\"Sin registro.\"_s));"_s
            << QStringList{u"Sin registro."_s};
    }
    void textosTraducidosDeUnaFuente()
    {
        // Compares the texts found in a snippet, in order of appearance. Texts built at run time,
        // comments and the function's own declaration yield nothing.
        QFETCH(QString, fuente);
        QFETCH(QStringList, textos);
        QStringList hallados;
        for (const test::TextoTraducido &texto : test::textosTraducidos(fuente))
            hallados.append(texto.texto);
        QCOMPARE(hallados, textos);
    }

    // Every literal the program hands to Traducir, and every piece of the data
    // layer's sentences, has its Spanish row and a row in each full language.
    void everyTextHandedToTraducirHasEveryFullLanguage_data()
    {
        QTest::addColumn<int>("numero");
        for (int numero = 2; numero <= 5; ++numero)
            QTest::newRow(languageName(numero)) << numero;
    }
    // Scans every program source for literals handed to Traducir, adds the data layer's message
    // pieces, and then checks each against the shipped sources.
    void everyTextHandedToTraducirHasEveryFullLanguage()
    {
        QFETCH(int, numero);
        const ShippedSources &sources = shippedSources();
        QVERIFY2(sources.error.isEmpty(), qPrintable(sources.error));
        QHash<QString, const ShippedGroup *> porEspanol;
        // Indexes groups by their Spanish text. The parser refuses one Spanish text in two groups,
        // so each key names a single group.
        for (const ShippedGroup &group : sources.groups)
            porEspanol.insert(group.texts.value(1), &group);

        QList<std::pair<QString, QString>> textos; // text, where it is handed over
        const QDir programa(QStringLiteral(PEXALO_PROGRAM_SOURCES));
        QDirIterator archivos(programa.path(), {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                              QDirIterator::Subdirectories);
        while (archivos.hasNext()) {
            QFile archivo(archivos.next());
            QVERIFY2(archivo.open(QIODevice::ReadOnly), qPrintable(archivo.fileName()));
            const QString lugar = programa.relativeFilePath(archivo.fileName());
            for (const test::TextoTraducido &texto
                 : test::textosTraducidos(QString::fromUtf8(archivo.readAll())))
                textos.append({texto.texto, u"%1:%2"_s.arg(lugar).arg(texto.linea)});
        }
        // Guards against a scan that finds nothing, such as a wrong folder, passing with no check
        // done.
        QVERIFY2(!textos.isEmpty(), "no text handed to Traducir was found in the sources");
        for (const QString &pieza : textosDeFallas() + QStringList{textoConexionCerrada()})
            textos.append({pieza, u"MensajesDatos"_s});

        QStringList faltan;
        for (const auto &[texto, lugar] : std::as_const(textos)) {
            const ShippedGroup *group = porEspanol.value(texto);
            if (!group)
                faltan.append(u"%1: no Spanish row for \"%2\""_s.arg(lugar, texto));
            else if (!group->texts.contains(numero))
                faltan.append(u"%1: \"%2\" has no row in %3"_s.arg(lugar, texto,
                                                                   QString::fromUtf8(languageName(numero))));
        }
        // Identical reports from one place are reduced to one.
        faltan.removeDuplicates();
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(u'\n')));
    }

    // How the sources are read for the texts they show without Traducir.
    void textosSinTraducirDeUnaFuente_data()
    {
        QTest::addColumn<QString>("fuente");
        QTest::addColumn<QStringList>("textos");
        QTest::newRow("message box, text and title")
            << u"showMessage(QStringLiteral(\"No se pudo.\"), u\"Atención\"_s);"_s
            << QStringList{u"No se pudo."_s, u"Atención"_s};
        QTest::newRow("translated text, untranslated title")
            << u"showMessage(Traducir(u\"Hola\"_s).arg(n), QStringLiteral(\"Verifique\"));"_s
            << QStringList{u"Verifique"_s};
        QTest::newRow("a literal put into a translated text")
            << u"showMessage(Traducir(u\"Falta %1\"_s).arg(u\"el lote\"_s), t);"_s
            << QStringList{u"el lote"_s};
        QTest::newRow("over two lines, adjacent literals")
            << u"pasos.rechazar(\n    u\"El lote no \"\n    \"alcanza.\"_s);"_s
            << QStringList{u"El lote no alcanza."_s};
        QTest::newRow("errors thrown")
            << u"throw ErrorHojaCalculo(u\"No hay libro.\"_s);\n"
               "throw RecordsetError(\"Sin registro.\", RecordsetError::NoCurrentRow);"_s
            << QStringList{u"No hay libro."_s, u"Sin registro."_s};
        QTest::newRow("handler's error box") << u"MostrarError(0, u\"Sin memoria.\"_s);"_s
                                             << QStringList{u"Sin memoria."_s};
        QTest::newRow("window title and label")
            << u"setWindowTitle(u\"Ventas\"_s); ui->lblTotal->setText(u\"Total:\"_s);"_s
            << QStringList{u"Ventas"_s, u"Total:"_s};
        QTest::newRow("a constant of the file")
            << u"const QString atencion = QStringLiteral(\"Atención\");\n"
               "void f() { showMessage(texto, atencion); }"_s
            << QStringList{u"Atención"_s};
        QTest::newRow("a translated constant of the file")
            << u"const QString atencion = Traducir(QStringLiteral(\"Atención\"));\n"
               "void f() { showMessage(texto, atencion); }"_s
            << QStringList{};
        QTest::newRow("no words: separators and placeholders")
            << u"setText(u\"%1 - %2\"_s.arg(a, b)); showMessage(t + u\"\\n\"_s, titulo);"_s
            << QStringList{};
        QTest::newRow("a declaration's default argument")
            << u"bool rechazar(const QString &motivo, const QString &titulo = u\"Atención\"_s);"_s
            << QStringList{};
        QTest::newRow("commented out") << u"// showMessage(u\"Viejo\"_s, t);"_s << QStringList{};
        QTest::newRow("a column's name handed to a read")
            << u"ui->lblCodigo->setText(rs.value(u\"ProCodigo\"_s).toString());"_s
            << QStringList{};
        QTest::newRow("a literal given to a name after its declaration")
            << u"QString failure;\nif (!ok)\n    failure = QStringLiteral(\"No se pudo escribir "
               "%1\")\n                  .arg(p);\nshowFailure(failure);"_s
            << QStringList{u"No se pudo escribir %1"_s};
        QTest::newRow("a translated literal given to a name")
            << u"QString failure;\nfailure = Traducir(u\"Sin papel.\"_s);\nshowFailure(failure);"_s
            << QStringList{};
        QTest::newRow("a comparison is no assignment")
            << u"QString error = texto();\nif (error == u\"Sin papel\"_s)\n    showFailure(error);"_s
            << QStringList{};
        QTest::newRow("a literal put into a text parameter given by pointer")
            << u"bool copiar(const QString &a, QString *error)\n{\n    *error = "
               "QStringLiteral(\"No se pudo crear %1: %2\")\n        .arg(a, b);\n}"_s
            << QStringList{u"No se pudo crear %1: %2"_s};
        QTest::newRow("a constant put into a text parameter")
            << u"const QString corto = u\"No alcanza el lote.\"_s;\n"
               "void f(QString *rechazo) { *rechazo = corto; }"_s
            << QStringList{u"No alcanza el lote."_s};
        QTest::newRow("a stock movement's refusal")
            << u"return s.refuse(QStringLiteral(\"El remito %1 no existe.\").arg(remId));"_s
            << QStringList{u"El remito %1 no existe."_s};
    }
    void textosSinTraducirDeUnaFuente()
    {
        // Compares the literals found reaching the user without Traducir, in order. Translated
        // texts, separators, placeholders, column names and default arguments yield nothing.
        QFETCH(QString, fuente);
        QFETCH(QStringList, textos);
        QStringList hallados;
        for (const test::TextoTraducido &texto : test::textosSinTraducir(fuente))
            hallados.append(texto.texto);
        QCOMPARE(hallados, textos);
    }

    // Every literal the program shows the user, in a message box, a refused
    // save, an error or a window's title or label set in code, passes through
    // Traducir, or is one of the texts kept Spanish on purpose (each with its
    // reason in TextosEnEspanol.h). An entry there that no source needs any
    // more is a fault too, so the list stays as short as what it excuses.
    void everyTextShownToTheUserIsTranslatedOrKeptSpanish()
    {
        namespace enEspanol = pexalo::test::enEspanol;
        const QDir programa(QStringLiteral(PEXALO_PROGRAM_SOURCES));
        QDirIterator archivos(programa.path(), {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                              QDirIterator::Subdirectories);
        QSet<const enEspanol::Entrada *> usadas;
        QStringList faltan;
        int hallados = 0;
        while (archivos.hasNext()) {
            QFile archivo(archivos.next());
            QVERIFY2(archivo.open(QIODevice::ReadOnly), qPrintable(archivo.fileName()));
            const QString lugar = programa.relativeFilePath(archivo.fileName());
            for (const test::TextoTraducido &texto
                 : test::textosSinTraducir(QString::fromUtf8(archivo.readAll()))) {
                ++hallados;
                // An entry matches on the relative file path, and also on the text when the entry
                // gives one.
                const auto *entrada = std::find_if(
                    std::begin(enEspanol::entradas), std::end(enEspanol::entradas),
                    [&](const enEspanol::Entrada &e) {
                        return lugar == QLatin1String(e.archivo)
                            && (!e.texto || texto.texto == QString::fromUtf8(e.texto));
                    });
                if (entrada == std::end(enEspanol::entradas))
                    faltan.append(u"%1:%2: \"%3\" reaches the user without Traducir and is "
                                  "not on the list of texts kept Spanish"_s
                                      .arg(lugar)
                                      .arg(texto.linea)
                                      .arg(texto.texto));
                else
                    usadas.insert(entrada);
            }
        }
        // A scan that finds no shown text at all fails, rather than passing over nothing.
        QVERIFY2(hallados > 0, "no text shown to the user was found in the sources");
        const ShippedSources &sources = shippedSources();
        QVERIFY2(sources.error.isEmpty(), qPrintable(sources.error));
        QHash<QString, const ShippedGroup *> porEspanol;
        for (const ShippedGroup &group : sources.groups)
            porEspanol.insert(group.texts.value(1), &group);
        for (const enEspanol::Entrada &entrada : enEspanol::entradas) {
            // An entry with no text is named "any text" in reports.
            const QString texto
                = entrada.texto ? QString::fromUtf8(entrada.texto) : u"any text"_s;
            if (!usadas.contains(&entrada))
                faltan.append(u"TextosEnEspanol.h: %1 no longer shows \"%2\""_s.arg(
                    QLatin1String(entrada.archivo), texto));
            // Only texts that are translated later must have rows in the full languages.
            if (entrada.destino != enEspanol::Destino::Traducido)
                continue;
            const ShippedGroup *group = porEspanol.value(texto);
            for (int numero = 2; numero <= 5; ++numero) {
                if (!group || !group->texts.contains(numero))
                    faltan.append(u"%1: \"%2\" is translated later but has no row in %3"_s.arg(
                        QLatin1String(entrada.archivo), texto,
                        QString::fromUtf8(languageName(numero))));
            }
        }
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(u'\n')));
    }

    // One row per rule and language of the glossary (TranslationGlossary.h).
    void shippedTextsFollowTheGlossary_data()
    {
        QTest::addColumn<QString>("spanish");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("uses");
        QTest::addColumn<QString>("avoids");
        // Adds one row per term of a rule, tagged with the rule's name and the term's language.
        // Terms and typography rules are added alike.
        const auto addRows = [](const glossary::Rule &rule) {
            for (const glossary::Term &term : rule.terms) {
                QTest::addRow("%s, %s", rule.name, languageName(term.language))
                    << QString::fromUtf8(rule.spanish) << int(term.language)
                    << QString::fromUtf8(term.uses) << QString::fromUtf8(term.avoids);
            }
        };
        for (const glossary::Rule &rule : glossary::terms)
            addRows(rule);
        for (const glossary::Rule &rule : glossary::typography)
            addRows(rule);
    }
    // The rule's Spanish pattern picks groups by their Spanish text. In the term's language, each
    // picked text must match uses and must not match avoids; an empty pattern is not checked.
    // named above 0 shows that the Spanish pattern still picks at least one group.
    void shippedTextsFollowTheGlossary()
    {
        QFETCH(QString, spanish);
        QFETCH(int, numero);
        QFETCH(QString, uses);
        QFETCH(QString, avoids);
        const ShippedSources &sources = shippedSources();
        QVERIFY2(sources.error.isEmpty(), qPrintable(sources.error));
        const QRegularExpression names = glossaryPattern(spanish);
        const QRegularExpression required = glossaryPattern(uses);
        const QRegularExpression refused = glossaryPattern(avoids);
        QVERIFY2(names.isValid() && required.isValid() && refused.isValid(),
                 "a pattern of the rule is not a valid regular expression");
        // Regional languages 6 and 7 may lack a row. Their text then falls back on the Spanish,
        // which must follow the rule too, and is reported at the Spanish row's place.
        const bool regional = numero > 5;
        int named = 0;
        QStringList faults;
        for (auto group = sources.groups.cbegin(); group != sources.groups.cend(); ++group) {
            const QString key = group->texts.value(1);
            if (!names.match(key).hasMatch())
                continue;
            ++named;
            // A full language without its row is the other test's fault.
            if (!regional && !group->texts.contains(numero))
                continue;
            const QString text = group->texts.value(numero, key);
            const QString place = group->places.value(numero, group->places.value(1));
            if (!uses.isEmpty() && !required.match(text).hasMatch())
                faults.append(QStringLiteral("%1: \"%2\" lacks /%3/ (Spanish \"%4\")")
                                  .arg(place, text, uses, key));
            if (!avoids.isEmpty() && refused.match(text).hasMatch())
                faults.append(QStringLiteral("%1: \"%2\" uses /%3/ (Spanish \"%4\")")
                                  .arg(place, text, avoids, key));
        }
        QVERIFY2(named > 0, "no shipped Spanish text matches the rule's Spanish pattern");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Checks the lang.db the build put beside the test program. The group whose Spanish text is
    // "Atención" must have a row in each of the seven languages. Numero is read back as text, so
    // it is compared with "1" to "7".
    void builtLangDbHasAtencionInEveryLanguage()
    {
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/lang.db");
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QStringList languages;
        QVERIFY(runOnFile(path,
                          {QStringLiteral("SELECT Numero FROM traducciones WHERE Grupo IN "
                                          "(SELECT Grupo FROM traducciones WHERE Numero = 1 "
                                          "AND Texto = 'Atención') ORDER BY Numero")},
                          true, &languages));
        QCOMPARE(languages,
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                              QStringLiteral("7")}));
    }
};

PEXALO_TEST_MAIN(TestTraduccion)
#include "tst_traduccion.moc"
