// One save, annulment or deletion: everything inside commits together or not
// at all. Leaving the scope without commit() rolls back; a failed statement
// inside marks the transaction failed and stops every later statement.
// A transaction opened inside another joins it.
#pragma once

#include <chrono>
#include <optional>

namespace pexalo {

class DatabaseConnection;

class Transaction {
public:
    // Given `longestWait`, waits at most that long for a database that
    // another connection holds whole (SQLite's write lock), rather than the
    // driver's own wait: begun() false and the failure Busy when it stays
    // held, for a caller that tries again and tells its progress meanwhile.
    explicit Transaction(DatabaseConnection &connection,
                         std::optional<std::chrono::milliseconds> longestWait = std::nullopt);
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
