// The floor of the benchmarks: the least a client of Firebird's OO API can do to get a query's
// rows across — prepare, open, fetch, and read the blobs when asked — with nothing of ours but the
// standard descriptors every program of ours makes sure of first.
// Usage: fbfloor DATABASE USER PASSWORD MODE SQL     MODE: first | block | rows | blobs
// Prints the elapsed seconds (to the first row for "first", to the 50th for "block" — the block a
// dataset of ours fetches on open —, to the last otherwise) and the rows fetched.
#include "platform/StandardDescriptors.h"

#include <firebird/Interface.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace Firebird;

namespace {

IAttachment* attach(IMaster* master, ThrowStatusWrapper& st, char** argv)
{
    IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, argv[2]);
    dpb->insertString(&st, isc_dpb_password, argv[3]);
    dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1252");
    IProvider* prov = master->getDispatcher();
    return prov->attachDatabase(&st, argv[1], dpb->getBufferLength(&st), dpb->getBuffer(&st));
}

// Reads every blob of the row in the buffer to its end.
void readBlobs(ThrowStatusWrapper& st, IAttachment* att, ITransaction* tra, const unsigned char* buffer,
               const std::vector<unsigned>& blobOffsets, std::vector<char>& segment)
{
    for (const unsigned offset : blobOffsets) {
        ISC_QUAD id;
        std::memcpy(&id, buffer + offset, sizeof id);
        if (id.gds_quad_high == 0 && id.gds_quad_low == 0)
            continue;
        IBlob* blob = att->openBlob(&st, tra, &id, 0, nullptr);
        unsigned got = 0;
        for (;;) {
            const int r = blob->getSegment(&st, unsigned(segment.size()), segment.data(), &got);
            if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT)
                break;
        }
        blob->close(&st);
    }
}

// Runs the statement as the mode asks; gives the seconds and the rows fetched.
std::pair<double, long> run(ThrowStatusWrapper& st, IAttachment* att, const std::string& mode, const char* sql)
{
    const auto start = std::chrono::steady_clock::now();
    ITransaction* tra = att->startTransaction(&st, 0, nullptr);
    IStatement* stmt = att->prepare(&st, tra, 0, sql, 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> buffer(meta->getMessageLength(&st));
    std::vector<unsigned> blobOffsets;
    for (unsigned i = 0; i < meta->getCount(&st); ++i)
        if ((meta->getType(&st, i) & ~1u) == SQL_BLOB)
            blobOffsets.push_back(meta->getOffset(&st, i));
    IResultSet* cursor = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
    long rows = 0;
    std::vector<char> segment(32768);
    while (cursor->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK) {
        ++rows;
        if (mode == "first" || (mode == "block" && rows == 50))
            break;
        if (mode == "blobs")
            readBlobs(st, att, tra, buffer.data(), blobOffsets, segment);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cursor->close(&st);
    tra->commit(&st);
    stmt->free(&st);
    meta->release();
    return {seconds, rows};
}

} // namespace

int main(int argc, char* argv[])
{
    auditra::ensureStandardDescriptors();
    if (argc != 6) {
        std::fprintf(stderr, "usage: fbfloor DATABASE USER PASSWORD first|block|rows|blobs SQL\n");
        return 2;
    }
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    try {
        IAttachment* att = attach(master, st, argv);
        const auto [seconds, rows] = run(st, att, argv[4], argv[5]);
        att->detach(&st);
        std::printf("%.4f %ld\n", seconds, rows);
    } catch (const FbException& e) {
        std::array<char, 1024> text;
        master->getUtilInterface()->formatStatus(text.data(), unsigned(text.size()), e.getStatus());
        std::fprintf(stderr, "%s\n", text.data());
        return 1;
    }
    return 0;
}
