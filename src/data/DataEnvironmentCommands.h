// The named commands of the data environment with their stored statements,
// written once for all three engines, and the table each updatable one writes.
#pragma once

#include "Command.h"

#include <QList>
#include <QString>

#include <optional>

namespace pexalo {

struct CommandDefinition {
    QString name;
    CommandStatement statement;
    std::optional<UpdatableTable> table;
};

QList<CommandDefinition> dataEnvironmentCommands();

} // namespace pexalo
