#pragma once
// A core file of one of our programs would hold the deployment settings (database password,
// handshake key) and the user's session in clear, readable by whoever finds the file. The
// programs therefore make themselves non-dumpable first thing; a developer who needs core files
// builds with -DAUDITRA_ALLOW_CORE_DUMPS=ON.

namespace auditra {

// No core file for this process, and no other process of the same user may attach to it to read
// its memory. Does nothing in a build that allows core dumps.
void forbidCoreDumps();

} // namespace auditra
