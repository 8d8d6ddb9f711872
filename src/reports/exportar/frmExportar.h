// The export dialog: one of five fixed data sets to a tab-separated text file
// that a spreadsheet program opens. Its texts are not translated.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class frmExportar;
}

namespace pexalo {

class frmExportar : public QDialog {
    Q_OBJECT

public:
    // The file dialog of "...": the chosen name, empty when cancelled.
    using SelectorArchivo = std::function<QString(QWidget *owner, const QString &title,
                                                  const QString &filter)>;

    explicit frmExportar(QWidget *parent = nullptr);
    ~frmExportar() override;

    void setSelectorArchivo(SelectorArchivo selector);

private:
    void cmdExaminar_Click();
    void cmdExportar_Click();

    std::unique_ptr<Ui::frmExportar> ui;
    SelectorArchivo m_elegirArchivo;
};

} // namespace pexalo
