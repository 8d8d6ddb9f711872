// The About box: title, version, legal notice, tagline, support address and
// web page, and a button that starts the system-information tool.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmAcercaDe;
}

namespace pexalo {

class frmAcercaDe : public QDialog {
    Q_OBJECT
public:
    explicit frmAcercaDe(QWidget *parent = nullptr);
    ~frmAcercaDe() override;

    // Starts the system-information command of the settings, or says it is
    // not available.
    void StartSysInfo();

private:
    std::unique_ptr<Ui::frmAcercaDe> ui;
};

// "2.0.0" from the build's version numbers.
QString numeroVersion();

} // namespace pexalo
