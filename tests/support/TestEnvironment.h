#pragma once
// Where the tests find the repository and the deployment settings they run with.
#include <QString>

namespace auditra::test {

// The repository root: $AUDITRA_SOURCE_DIR (CTest sets it), else the tree this was built from.
QString sourceDir();

// One value of the [deploy] section of tests/deploy.ini, read by scripts/deploy-value so that the
// tests and the shell tools share one quoting rule. Throws std::runtime_error when it is missing.
QString deployValue(const QString& key);

} // namespace auditra::test
