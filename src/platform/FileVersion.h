#pragma once
// The four version numbers (major, minor, release, build) of a program file. On Windows they live
// in the file's version resource; on Linux our executables carry them in an ELF section of their
// own, ".vexo.version", written at build time (auditra_stamp_version in CMake), so any program can
// read them from the file without running it.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace auditra {

using FileVersion = std::array<std::uint32_t, 4>;

// The version stamped into the file, or nothing for a file without one (or not readable).
std::optional<FileVersion> readFileVersion(const QString& filePath);

// The version of the running program's own file.
std::optional<FileVersion> runningFileVersion();

// "major.minor.release.build".
QString versionText(const FileVersion& version);

// The layout of the section: a magic word, then the four numbers, all little-endian.
struct VersionStamp {
    std::uint32_t magic;
    std::array<std::uint32_t, 4> numbers;
};
static_assert(sizeof(VersionStamp) == 5 * sizeof(std::uint32_t), "the section holds five words, nothing between");
inline constexpr std::uint32_t kVersionStampMagic = 0x52565856; // "VXVR"
inline constexpr const char* kVersionSectionName = ".vexo.version";

} // namespace auditra
