/*
 * Wraps the connection's begin and end so that the end runs at most once: commit and rollback set
 * m_finished first, and the destructor's rollback then does nothing.
 */
#include "Transaction.h"

#include "DatabaseConnection.h"

namespace pexalo {

Transaction::Transaction(DatabaseConnection &connection,
                         std::optional<std::chrono::milliseconds> longestWait)
    : m_connection(connection)
{
    m_begun = m_connection.beginTransaction(longestWait);
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::commit()
{
    // A second commit returns false without reaching the connection.
    if (m_finished)
        return false;
    m_finished = true;
    return m_connection.endTransaction(true);
}

void Transaction::rollback()
{
    if (m_finished)
        return;
    m_finished = true;
    m_connection.endTransaction(false);
}

} // namespace pexalo
