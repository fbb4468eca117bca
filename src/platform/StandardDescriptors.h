#pragma once
// A program may be started with descriptor 0, 1 or 2 closed (some schedulers and service managers
// do so). The next file it opens then takes that number: the Firebird client's lock and trace files
// in its shared lock folder, a settings file, a database backup. Every later write to standard
// output or standard error, ours or a library's, would land in that file; a corrupted Firebird
// lock file hangs every client of the machine. Every program therefore calls this first thing in
// main, before any library opens a file.

namespace auditra {

// Opens each of descriptors 0, 1 and 2 that is closed on the null device, so that reads find the
// end at once and writes vanish. When the null device cannot be opened, the process ends at once
// with status 1: writing anywhere else could harm what the descriptor's next file holds.
void ensureStandardDescriptors();

} // namespace auditra
