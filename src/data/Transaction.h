// One save, annulment or deletion: everything inside commits together or not
// at all. Leaving the scope without commit() rolls back; a failed statement
// inside marks the transaction failed and stops every later statement.
// A transaction opened inside another joins it.
#pragma once

namespace pexalo {

class DatabaseConnection;

class Transaction {
public:
    explicit Transaction(DatabaseConnection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // False when the transaction could not begin (the database stayed busy).
    bool begun() const { return m_begun; }
    // Commits; false (and everything rolled back) when anything inside failed.
    bool commit();
    void rollback();

private:
    DatabaseConnection &m_connection;
    bool m_begun = false;
    bool m_finished = false;
};

} // namespace pexalo
