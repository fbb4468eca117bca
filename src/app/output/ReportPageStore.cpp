/*
 * Keeps each appended page as one serialized record in a temporary file, noting where each record
 * begins, and reads a page back by seeking to its start and deserializing it.
 */
#include "app/output/ReportPageStore.h"

#include "core/Exceptions.h"

namespace auditra {

ReportPageStore::ReportPageStore()
{
    if (!m_file.open())
        throw Exception(
            QStringLiteral("Não foi possível criar o arquivo temporário do relatório: %1").arg(m_file.errorString()));
    m_stream.setDevice(&m_file);
}

void ReportPageStore::append(const ReportPage& page)
{
    // A read may have moved the file position, so each write starts at the remembered end.
    m_file.seek(m_end);
    m_stream << page;
    if (m_stream.status() != QDataStream::Ok)
        throw Exception(
            QStringLiteral("Não foi possível gravar o arquivo temporário do relatório: %1").arg(m_file.errorString()));
    m_offsets.push_back(m_end);
    m_end = m_file.pos();
}

ReportPage ReportPageStore::page(int index)
{
    m_file.seek(m_offsets.at(std::size_t(index)));
    ReportPage page;
    m_stream >> page;
    return page;
}

} // namespace auditra
