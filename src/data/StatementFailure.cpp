/*
 * Arms test hooks kept in fields of the DatabaseConnection. The constructors write the position
 * and what is to happen there, the connection counts statements and records the outcome in the
 * same fields, and the query methods read them back. The destructor returns every field to its
 * idle value, so the hooks last exactly as long as this object.
 */
#include "StatementFailure.h"

#include "DatabaseConnection.h"

namespace pexalo {

// Clears what an earlier armed failure left, so counting starts again from zero.
StatementFailure::StatementFailure(DatabaseConnection &connection, int position)
    : m_connection(connection)
{
    m_connection.m_failingStatement = position;
    m_connection.m_statementsCounted = 0;
    m_connection.m_committedWhileArmed = false;
    m_connection.m_failedAfterCommit = false;
    m_connection.m_sentInstead.clear();
    m_connection.m_sendInstead = false;
    m_connection.m_statementAtFailure.clear();
}

StatementFailure::StatementFailure(DatabaseConnection &connection, int position,
                                   std::function<void()> beforeIt)
    : StatementFailure(connection, position)
{
    // The delegating constructor has already reset everything; only the action is added.
    m_connection.m_beforeFailingStatement = std::move(beforeIt);
}

StatementFailure::StatementFailure(DatabaseConnection &connection, int position,
                                   const QString &sentInstead)
    : StatementFailure(connection, position)
{
    m_connection.m_sentInstead = sentInstead;
}

StatementFailure::~StatementFailure()
{
    m_connection.m_sentInstead.clear();
    m_connection.m_sendInstead = false;
    m_connection.m_statementAtFailure.clear();
    // Position 0 with a count of 0 is the disarmed state.
    m_connection.m_failingStatement = 0;
    m_connection.m_statementsCounted = 0;
    m_connection.m_beforeFailingStatement = nullptr;
    m_connection.m_committedWhileArmed = false;
    m_connection.m_failedAfterCommit = false;
}

bool StatementFailure::fired() const
{
    // Position 3 reports fired once the third statement has been counted.
    return m_connection.m_statementsCounted >= m_connection.m_failingStatement;
}

bool StatementFailure::firedAfterCommit() const
{
    return fired() && m_connection.m_failedAfterCommit;
}

int StatementFailure::statementsCounted() const
{
    return m_connection.m_statementsCounted;
}

QString StatementFailure::statement() const
{
    return m_connection.m_statementAtFailure;
}

} // namespace pexalo
