#include "app/output/LogXmlExport.h"

#include "app/output/DatasetXmlWriter.h"
#include "data/LogSearchRun.h"
#include "data/fb/DataErrors.h"
#include "data/fb/Query.h"
#include "errors/Exceptions.h"

#include <QDir>
#include <QSaveFile>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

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

using RowBatch = std::vector<QVariantList>;

// Batches of rows on their way from the thread that reads them from the server to the thread that
// writes the XML, so that the two overlap; at most kWaiting batches wait in between.
class RowPipe {
public:
    static constexpr std::size_t kRows = 512;
    static constexpr std::size_t kWaiting = 4;

    // False once the writer has stopped.
    bool put(RowBatch batch)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped || m_batches.size() < kWaiting; });
        if (m_stopped)
            return false;
        m_batches.push_back(std::move(batch));
        m_changed.notify_all();
        return true;
    }
    // The next batch; none once the reader has closed the pipe and every batch is taken, or stopped.
    std::optional<RowBatch> take()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped || m_closed || !m_batches.empty(); });
        if (m_stopped || m_batches.empty())
            return std::nullopt;
        RowBatch batch = std::move(m_batches.front());
        m_batches.pop_front();
        m_changed.notify_all();
        return batch;
    }
    void close() { finish(m_closed); }
    void stop() { finish(m_stopped); }

private:
    void finish(bool& flag)
    {
        std::lock_guard lock(m_mutex);
        flag = true;
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<RowBatch> m_batches;
    bool m_closed = false;
    bool m_stopped = false;
};

struct WriterStopped {};

} // namespace

void writeLogXml(const fb::Query& result, QIODevice& device)
{
    if (!result.active())
        throw EDatabaseError(dataerrors::closedDataset());
    const QList<fb::FieldDef> fields = result.fields();
    const qsizetype logColumn = result.fieldIndex(QStringLiteral("LOG"));
    DatasetXmlWriter writer(&device);
    writer.begin(fields);
    // Formatting the XML costs about as much as reading the rows, so a thread of its own writes it
    // while this one reads on; only this thread talks to the server.
    RowPipe pipe;
    std::thread writing([&pipe, &writer] {
        while (std::optional<RowBatch> batch = pipe.take()) {
            for (const QVariantList& values : *batch)
                writer.writeRow(values);
            if (writer.hasError())
                return pipe.stop();
        }
    });
    try {
        RowBatch batch;
        const auto send = [&] {
            if (!pipe.put(std::exchange(batch, {})))
                throw WriterStopped();
        };
        forEachLogRow(result, [&](const fb::Query& rows, int row, const QString& log) {
            QVariantList values;
            values.reserve(fields.size());
            for (qsizetype c = 0; c < fields.size(); ++c)
                values.append(c == logColumn ? (log.isNull() ? QVariant() : QVariant(log)) : rows.value(row, int(c)));
            batch.push_back(std::move(values));
            if (batch.size() == RowPipe::kRows)
                send();
        });
        send();
        pipe.close();
        writing.join();
    } catch (...) {
        pipe.stop();
        writing.join();
        if (!writer.hasError())
            throw;
    }
    writer.finish();
    if (writer.hasError())
        throw deviceFailure(device);
}

void salvaLogXml(const fb::Query& result, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw writeFailure(path, file.errorString());
    writeLogXml(result, file); // on an error the unfinished file is discarded, the old one stays
    if (!file.commit())
        throw writeFailure(path, file.errorString());
}

} // namespace auditra
