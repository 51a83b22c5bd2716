// The service's tables, one list of statements per schema version and dialect.
#pragma once

#include <string>
#include <vector>

#include "server/Database.h"

namespace service {

/// Entry i makes schema version i + 1 from version i. Versions are only ever appended.
std::vector<std::vector<std::string>> SchemaVersions(SqlDialect dialect);

}  // namespace service
