// The data side of the contacts form: its own list of contactos, the relation
// kinds of its combo, and the saves through contacto_insertar and
// contacto_actualizar. Unbound, like the cost centres, but with a combo, a list
// that opens in code order and reloads that clear every box.
#pragma once

#include "forms/ListQuery.h"
#include "forms/MaintenanceVariant.h"

#include "data/Recordset.h"

#include <QVariant>

class QComboBox;

namespace pexalo {

class RecordsetModel;

class ContactVariant : public MaintenanceVariant {
public:
    // The relation kind a new contact gets, and the combo's value after Cancelar.
    static constexpr int vinculoPorDefecto = 1;

    explicit ContactVariant(QComboBox *vinculos);
    ~ContactVariant() override;

    // Opens the list in code order.
    void attach(const MaintenanceView &view) override;
    bool loaded() const override { return m_loaded; }
    // In trade-name order.
    void showAll() override;
    void search(const QString &text) override;
    bool sort(const QString &field, bool descending) override;
    // Every box empty, the code box included, and the default relation kind.
    bool addNew() override;
    // Inserts when the code box is empty, else updates the contact it shows.
    SaveResult save() override;
    // As addNew; the list stays as it is, with no row chosen.
    void cancel() override;
    void unload() override;
    void handOver(QWidget *report) override;

    // True when the fields show a row of the list, which Editar may change.
    bool hasCurrentRow() const;

private:
    // The last reading of the list succeeded.
    bool m_loaded = false;
    // CargarGrilla: every box emptied, then the first row shown, if any.
    void load(const ListQuery &query);
    // CargarCombos: the active kinds and any kind a contact holds.
    void loadVinculos();
    void copyRow(int row);
    void setVinculo(const QVariant &vinId);
    QVariant vinculo() const;

    QComboBox *m_vinculos = nullptr;
    MaintenanceView m_view;
    RecordsetModel *m_model = nullptr;
    ListQuery m_query;
    Recordset m_kinds;
    // The kind the fields stand for, kept when the combo cannot show it (a
    // contact with no kind, or one missing from vinculos), so that saving the
    // contact does not change it.
    QVariant m_vinculo;
};

} // namespace pexalo
