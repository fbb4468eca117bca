#include "app/output/LogXmlExport.h"

#include "app/output/DatasetXmlWriter.h"
#include "data/LogResult.h"
#include "core/DataErrors.h"
#include "data/fb/Query.h"
#include "core/Exceptions.h"
#include "platform/ReplacingFile.h"

#include <QDir>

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

void writeLogXml(const LogResult& result, QIODevice& device, const RecordProgress& progress)
{
    if (!result.active())
        throw EDatabaseError(dataerrors::closedDataset());
    const QList<FieldDef> fields = result.fields();
    const qsizetype logColumn = result.fieldIndex(QStringLiteral("LOG"));
    DatasetXmlWriter writer(&device);
    writer.begin(fields);
    // Values go from the packed rows straight into the document: no copy of a row, no allocation
    // for a value (a second thread for the writing was measured and gained nothing on two cores,
    // where the server already keeps one busy).
    QString log; // its memory reused from row to row
    qint64 written = 0;
    forEachLogBlock(result, [&](const LogRowBlock& block) {
        for (int row = 0; row < block.size(); ++row) {
            writer.beginRow();
            for (qsizetype c = 0; c < fields.size(); ++c) {
                if (c != logColumn)
                    writer.writeValue(c, block.rows(), row);
                else if (block.logInto(row, log))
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
    });
    writer.finish();
    if (writer.hasError())
        throw deviceFailure(device);
}

void saveLogXml(const LogResult& result, const QString& path, bool ownerOnly, const RecordProgress& progress)
{
    ReplacingFile file(path);
    // The temporary file is made so, before a byte is written, so the audit data is never readable
    // by others, not even for a moment; the rename keeps it.
    file.setOwnerOnly(ownerOnly);
    if (!file.open(QIODevice::WriteOnly))
        throw writeFailure(path, file.errorString());
    writeLogXml(result, file, progress); // on an error the unfinished file is discarded, the old one stays
    if (!file.commit())
        throw writeFailure(path, file.errorString());
}

} // namespace auditra
