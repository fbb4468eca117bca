#pragma once
// What the analytics client takes from its surroundings: the collection endpoint, the suite
// configuration file it reads and seeds, the client registry's town and state, the clock, the
// online check and the description of the machine. The program uses ofThisProcess(), with the
// registry's getters filled in by the program; tests substitute their own.
#include <QString>

#include <functional>

namespace auditra {

struct MachineDescription {
    QString platformName;     // the operating system's product name ("uap")
    QString platformVersion;  // its version number ("uapv")
    QString screenResolution; // primary screen, "<width>x<height>" in pixels ("sr")
    QString colourDepth;      // "<bits per pixel>-bits", "0-bits" without a screen ("sd")
};

struct AnalyticsEnvironment {
    // The collection base URL (scheme and host, no trailing "/"); see checkAnalyticsEndpoint.
    QString endpoint;
    // The suite configuration file whose section "analytics" the client reads and seeds.
    std::function<QString()> configFilePath;
    // The client registry's town (CIDADE) and state (Estado). Unset, or raising, means the
    // registry cannot tell: the value stays empty and nothing is seeded.
    std::function<QString()> registryCity;
    std::function<QString()> registryState;
    // UnixNow: whole seconds since 1970-01-01 00:00 of the local clock taken as UTC.
    std::function<qint64()> unixNow;
    // Whether the machine is online; raising counts as offline.
    std::function<bool()> isOnline;
    // Read once, when a client is made, on the user-interface thread.
    std::function<MachineDescription()> machine;

    // The deployment's endpoint, "Vexo.ini" in the folder camIniSistema gives for "VEXO.INI",
    // the system clock, the platform's online check and this machine; no registry.
    static AnalyticsEnvironment ofThisProcess();
};

// The local clock's date and time counted in seconds as if it were UTC.
qint64 localClockUnixNow();
// The platform's name and version, the primary screen's size and depth.
MachineDescription thisMachine();

} // namespace auditra
