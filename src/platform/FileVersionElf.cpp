/*
 * Reads the four version numbers stamped into an ELF file. readFileVersion opens the file and
 * hands it to readFromElf, which checks the ELF header, reads the header of the section-name
 * string table, then scans each section header for one named kVersionSectionName and reads a
 * VersionStamp from that section's start. A file that is not 64-bit little-endian ELF, a failed
 * header read or a wrong magic word gives nothing. runningFileVersion applies the same reading to
 * /proc/self/exe.
 */
#include "platform/FileVersion.h"

#include <QFile>

#include <cstring>

#include <elf.h>

namespace auditra {
namespace {

// A short read counts as a failure, so a truncated file never yields a partly filled header.
template <typename T>
bool readAt(QFile& file, quint64 offset, T& out)
{
    return file.seek(qint64(offset)) && file.read(reinterpret_cast<char*>(&out), sizeof out) == qint64(sizeof out);
}

// Finds the named section of a 64-bit little-endian ELF file and reads the stamp from it.
std::optional<FileVersion> readFromElf(QFile& file)
{
    Elf64_Ehdr header{};
    // The entry-size check lets every section header be found at e_shoff plus index times
    // sizeof(Elf64_Shdr), and the e_shstrndx bound keeps the string-table header inside that
    // array.
    if (!readAt(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB
        || header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum)
        return std::nullopt;
    Elf64_Shdr names{};
    if (!readAt(file, header.e_shoff + quint64(header.e_shstrndx) * sizeof(Elf64_Shdr), names))
        return std::nullopt;
    // The terminator is compared too: the name is 13 characters and wanted is 14, so
    // ".vexo.version.old" fails where it has '.' and the match needs '\0'.
    const std::size_t wanted = std::strlen(kVersionSectionName) + 1;
    for (quint16 i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section{};
        if (!readAt(file, header.e_shoff + quint64(i) * sizeof(Elf64_Shdr), section))
            return std::nullopt;
        // A name offset beyond the string table, or a section too small for the five words, is
        // skipped rather than ending the search.
        if (section.sh_name >= names.sh_size || section.sh_size < sizeof(VersionStamp))
            continue;
        const quint64 nameOffset = names.sh_offset + section.sh_name;
        if (!file.seek(qint64(nameOffset)))
            return std::nullopt;
        const QByteArray name = file.read(qint64(wanted));
        if (name.size() != qsizetype(wanted) || std::memcmp(name.constData(), kVersionSectionName, wanted) != 0)
            continue;
        VersionStamp stamp{};
        // The first section with the matching name decides: a wrong magic there gives nothing, and
        // later sections are not tried.
        if (!readAt(file, section.sh_offset, stamp) || stamp.magic != kVersionStampMagic)
            return std::nullopt;
        return FileVersion{stamp.numbers[0], stamp.numbers[1], stamp.numbers[2], stamp.numbers[3]};
    }
    return std::nullopt;
}

} // namespace

std::optional<FileVersion> readFileVersion(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return readFromElf(file);
}

std::optional<FileVersion> runningFileVersion()
{
    return readFileVersion(QStringLiteral("/proc/self/exe"));
}

QString versionText(const FileVersion& v)
{
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

} // namespace auditra
