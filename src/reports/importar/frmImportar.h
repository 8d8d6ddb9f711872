// The import dialog: copies the catalogue of the earlier product's database,
// reached through its data source, into the company's. Not translated.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmImportar;
}

namespace pexalo {

class frmImportar : public QDialog {
    Q_OBJECT

public:
    explicit frmImportar(QWidget *parent = nullptr);
    ~frmImportar() override;

private:
    void cmdImportar_Click();

    std::unique_ptr<Ui::frmImportar> ui;
};

} // namespace pexalo
