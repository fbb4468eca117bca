#include "app/output/LogXmlExport.h"

#include "app/output/DatasetXmlWriter.h"
#include "data/LogSearchRun.h"
#include "core/DataErrors.h"
#include "data/fb/Query.h"
#include "core/Exceptions.h"

#include <QDir>
#include <QSaveFile>

namespace auditra {
namespace {

Exception writeFailure(const QString& path, const QString& reason)
{
    return Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                         .arg(QDir::toNativeSeparators(path), reason));
}

Exception deviceFailure(const QIODevice& device)
{
    return Exception(QStringLiteral("Não foi possível gravar o XML: %1").arg(device.errorString()));
}

} // namespace

void writeLogXml(const fb::Query& result, QIODevice& device)
{
    if (!result.active())
        throw EDatabaseError(dataerrors::closedDataset());
    const QList<fb::FieldDef> fields = result.fields();
    const qsizetype logColumn = result.fieldIndex(QStringLiteral("LOG"));
    DatasetXmlWriter writer(&device);
    writer.begin(fields);
    // Values go from the packed rows straight into the document: no copy of a row, no allocation
    // for a value (a second thread for the writing was measured and gained nothing on two cores,
    // where the server already keeps one busy).
    QString log; // its memory reused from row to row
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
    });
    writer.finish();
    if (writer.hasError())
        throw deviceFailure(device);
}

void salvaLogXml(const fb::Query& result, const QString& path, bool ownerOnly)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw writeFailure(path, file.errorString());
    // Set on the temporary file before a byte is written, so the audit data is never readable by
    // others, not even for a moment; the rename keeps it.
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw writeFailure(path, file.errorString());
    writeLogXml(result, file); // on an error the unfinished file is discarded, the old one stays
    if (!file.commit())
        throw writeFailure(path, file.errorString());
}

} // namespace auditra
