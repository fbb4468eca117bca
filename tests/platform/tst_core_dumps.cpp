// A process that asked for no core dumps leaves none, by either road the kernel has for one.
#include "platform/CoreDumps.h"

#include <QTest>

#include <sys/prctl.h>
#include <sys/resource.h>

class TestCoreDumps : public QObject {
    Q_OBJECT
private slots:
    void noCoreFileAndNoDumpableProcess()
    {
        auditra::forbidCoreDumps();
        rlimit core{};
        QCOMPARE(::getrlimit(RLIMIT_CORE, &core), 0);
#ifdef AUDITRA_ALLOW_CORE_DUMPS
        QSKIP("this build lets the programs leave core files");
#endif
        QCOMPARE(core.rlim_cur, rlim_t(0));
        QCOMPARE(core.rlim_max, rlim_t(0)); // nor can a library raise it again
        QCOMPARE(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    }
};

QTEST_GUILESS_MAIN(TestCoreDumps)
#include "tst_core_dumps.moc"
