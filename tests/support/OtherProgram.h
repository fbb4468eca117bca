#pragma once
// An attachment that presents itself as another program (the process name the server shows), as a
// second workstation's would. Needs the client library (link Firebird::fbclient).
#include <QString>

#include <firebird/Interface.h>
#include <ibase.h>

namespace auditra::test {

class OtherProgram {
public:
    OtherProgram(const QString& database, const QString& user, const QString& password, const QString& process)
    {
        Firebird::IMaster* master = Firebird::fb_get_master_interface();
        Firebird::ThrowStatusWrapper st(master->getStatus());
        Firebird::IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr,
                                                                               0);
        dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_process_name, process.toUtf8().constData());
        Firebird::IProvider* provider = master->getDispatcher();
        m_attachment = provider->attachDatabase(&st, database.toUtf8().constData(), dpb->getBufferLength(&st),
                                                dpb->getBuffer(&st));
        provider->release();
        dpb->dispose();
        st.dispose();
    }
    ~OtherProgram()
    {
        // A destructor must not throw: a detach that fails leaves the attachment to the server,
        // which drops it when this process ends.
        Firebird::CheckStatusWrapper st(Firebird::fb_get_master_interface()->getStatus());
        m_attachment->detach(&st);
        st.dispose();
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

private:
    Firebird::IAttachment* m_attachment;
};

} // namespace auditra::test
