// The floor of the start-up benchmark: the least a Qt program that shows the viewer's filter lists
// can do. A bare window with four lists, filled by the viewer's four list queries over one
// attachment of Firebird's OO API, shown and painted once. Nothing of ours but the standard
// descriptors every program of ours makes sure of first.
// Usage: startfloor DATABASE USER PASSWORD ENTITY        Prints the line of FirstPaint.h.
#include "FirstPaint.h"
#include "platform/StandardDescriptors.h"

#include <QApplication>
#include <QComboBox>
#include <QVBoxLayout>
#include <QWidget>

#include <firebird/Interface.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

using namespace Firebird;

namespace {

// The first column (a VARCHAR) of every row of sql.
QStringList column(ThrowStatusWrapper& st, IAttachment* att, const std::string& sql)
{
    ITransaction* tra = att->startTransaction(&st, 0, nullptr);
    IStatement* stmt = att->prepare(&st, tra, 0, sql.c_str(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> buffer(meta->getMessageLength(&st));
    const unsigned offset = meta->getOffset(&st, 0);
    const unsigned nullOffset = meta->getNullOffset(&st, 0);
    IResultSet* cursor = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
    QStringList items;
    while (cursor->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK) {
        if (*reinterpret_cast<short*>(buffer.data() + nullOffset))
            continue;
        const auto length = *reinterpret_cast<unsigned short*>(buffer.data() + offset);
        items.append(QString::fromLatin1(reinterpret_cast<const char*>(buffer.data() + offset + 2), length));
    }
    cursor->close(&st);
    tra->commit(&st);
    stmt->free(&st);
    meta->release();
    return items;
}

} // namespace

int main(int argc, char* argv[])
{
    auditra::ensureStandardDescriptors();
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: startfloor DATABASE USER PASSWORD ENTITY\n");
        return 2;
    }
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    std::array<QComboBox*, 4> lists{};
    for (QComboBox*& list : lists) {
        list = new QComboBox;
        list->setEditable(true);
        layout->addWidget(list);
    }
    auditra::bench::FirstPaint watch(
        window, [] { return true; }, [&window] { window.close(); });

    const std::string where = std::string("WHERE DB = ") + argv[4];
    const std::array<std::string, 4> queries{"SELECT TABELA FROM TABLES " + where + " ORDER BY TABELA ",
                                             "SELECT NOMEARQ FROM NOMEARQS " + where + " ORDER BY NOMEARQ ",
                                             "SELECT USUARIO FROM USERS " + where + " ORDER BY USUARIO ",
                                             "SELECT ACAO FROM ACAO " + where};
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    // Shown first, as the viewer is: its start-up sequence runs in the show, before the first paint.
    window.show();
    try {
        IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, argv[2]);
        dpb->insertString(&st, isc_dpb_password, argv[3]);
        dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1252");
        IAttachment* att = master->getDispatcher()->attachDatabase(&st, argv[1], dpb->getBufferLength(&st),
                                                                   dpb->getBuffer(&st));
        for (std::size_t i = 0; i < lists.size(); ++i)
            lists[i]->addItems(column(st, att, queries[i]));
        const int status = QApplication::exec();
        att->detach(&st);
        return status;
    } catch (const FbException& e) {
        std::array<char, 1024> text;
        master->getUtilInterface()->formatStatus(text.data(), unsigned(text.size()), e.getStatus());
        std::fprintf(stderr, "%s\n", text.data());
        return 1;
    }
}
