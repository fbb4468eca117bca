#include "app/output/LogXmlExport.h"

#include "app/output/DatasetXmlWriter.h"
#include "core/DataErrors.h"
#include "core/Exceptions.h"
#include "data/LogResult.h"
#include "data/fb/Query.h"
#include "platform/ReplacingFile.h"

#include <QDir>

#include <cstring>
#include <vector>

namespace auditra {
namespace {

Exception writeFailure(const QString& path, const QString& reason)
{
    return Exception(
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

Exception deviceFailure(const QIODevice& device)
{
    return Exception(QStringLiteral("Não foi possível gravar o XML: %1").arg(device.errorString()));
}

} // namespace

namespace {

void writeXml(fb::Connection& connection, const LogQuery& search, QIODevice& device,
              const RecordProgress& progress = {})
{
    const qsizetype columns = LogQuery::columns().size();
    const qsizetype logColumn = LogQuery::columns().indexOf(QStringLiteral("LOG"));
    DatasetXmlWriter writer(&device);
    bool begun = false;
    QString log;                              // its memory reused from row to row
    std::vector<const unsigned char*> values; // a row's packed values
    qint64 written = 0;
    // Values go from the packed rows straight into the document: no copy of a row, no allocation
    // for a value. The next block is fetched while this one is written.
    const auto consume = [&](const LogRowBlock& block) {
        if (!begun) { // the search's own columns, without the one that carries the logs inline
            writer.begin(block.rows().fields().first(columns));
            begun = true;
        }
        values.resize(block.rows().fields().size());
        for (int row = 0; row < block.size(); ++row) {
            block.rows().packedRow(row, values.data());
            writer.beginRow();
            for (qsizetype c = 0; c < columns; ++c) {
                if (c != logColumn) {
                    writer.writeValue(c, block.rows(), values[std::size_t(c)]);
                } else if (const unsigned char* inlineLog = values[std::size_t(block.inlineLogColumn())]) {
                    quint32 size = 0;
                    std::memcpy(&size, inlineLog, sizeof size);
                    writer.writeWin1252(QByteArrayView(inlineLog + sizeof size, size));
                } else if (block.logInto(row, log)) // too long to come inline
                    writer.writeText(log);
                else
                    writer.writeNull();
            }
            writer.endRow();
        }
        if (writer.hasError())
            throw deviceFailure(device);
        written += block.size();
        reportProgress(progress, written);
    };
    forEachLogBlock(connection, search, consume, [&] { return stillWanted(progress, written); });
    writer.finish();
    if (writer.hasError())
        throw deviceFailure(device);
    reportProgress(progress, written); // a stop that came with the last block still counts
}

template <typename Write>
void saveXml(const QString& path, bool ownerOnly, Write&& write)
{
    ReplacingFile file(path);
    // The temporary file is made so, before a byte is written, so the audit data is never readable
    // by others, not even for a moment; the rename keeps it.
    file.setOwnerOnly(ownerOnly);
    if (!file.open(QIODevice::WriteOnly))
        throw writeFailure(path, file.errorString());
    write(file); // on an error the unfinished file is discarded, the old one stays
    if (!file.commit())
        throw writeFailure(path, file.errorString());
}

} // namespace

void writeLogXml(const LogResult& result, QIODevice& device, const RecordProgress& progress)
{
    if (!result.active())
        throw EDatabaseError(dataerrors::closedDataset());
    writeXml(*result.connection(), result.search(), device, progress);
}

void saveLogXml(const LogResult& result, const QString& path, bool ownerOnly, const RecordProgress& progress)
{
    saveXml(path, ownerOnly, [&](QIODevice& file) { writeLogXml(result, file, progress); });
}

void saveLogXml(fb::Connection& connection, const LogQuery& search, const QString& path, bool ownerOnly,
                const RecordProgress& progress)
{
    saveXml(path, ownerOnly, [&](QIODevice& file) { writeXml(connection, search, file, progress); });
}

} // namespace auditra
