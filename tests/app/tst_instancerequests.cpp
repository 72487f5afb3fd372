/*
 * Checks the two requests a later copy can make, to open a file and to come to the front. In each
 * test one CSingleInstance acquires a name and a second object of the same name sends the request;
 * signal spies then show that the matching signal came once and the other not at all.
 */
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

// What a later copy asks the running one over the single-instance socket,
// both ends in this process.
class TestInstanceRequests : public QObject
{
    Q_OBJECT

private slots:
    void openRequestCarriesThePathWhole_data();
    void openRequestCarriesThePathWhole();
    void raiseRequestOpensNothing();

private:
    // The process id keeps parallel test runs apart, and the tag keeps the tests of one run apart.
    static QString UniqueName(const char* pszTag)
    {
        return QStringLiteral("vocata-%1-%2").arg(pszTag).arg(QCoreApplication::applicationPid());
    }
};

void TestInstanceRequests::openRequestCarriesThePathWhole_data()
{
    QTest::addColumn<QString>("strPath");
    QTest::newRow("plain") << QString("/home/user/set.D857");
    QTest::newRow("spaces and percent signs") << QString("/home/user/my 100% set.D857");
    QTest::newRow("line break") << QString("/tmp/first\nsecond.D857");
    QTest::newRow("beyond Latin-1") << QString::fromUtf8("/tmp/Ansage-Ü-東京.D604");
    // A file may be called just like the other request, and must still arrive as a path to open.
    QTest::newRow("the raise request's text") << QString("raise");
}

void TestInstanceRequests::openRequestCarriesThePathWhole()
{
    QFETCH(QString, strPath);
    CSingleInstance running(UniqueName("open"));
    QVERIFY(running.Acquire());
    QSignalSpy opened(&running, &CSingleInstance::OpenRequested);
    QSignalSpy raised(&running, &CSingleInstance::RaiseRequested);

    QVERIFY(CSingleInstance(UniqueName("open")).RequestOpen(strPath));
    // The running end receives the request through its event loop, which this macro keeps turning
    // while it waits.
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(opened[0][0].toString(), strPath);
    QCOMPARE(raised.size(), 0);
}

void TestInstanceRequests::raiseRequestOpensNothing()
{
    CSingleInstance running(UniqueName("raise"));
    QVERIFY(running.Acquire());
    QSignalSpy opened(&running, &CSingleInstance::OpenRequested);
    QSignalSpy raised(&running, &CSingleInstance::RaiseRequested);

    QVERIFY(CSingleInstance(UniqueName("raise")).RequestRaise());
    QTRY_COMPARE(raised.size(), 1);
    QCOMPARE(opened.size(), 0);
}

QTEST_MAIN(TestInstanceRequests)
#include "tst_instancerequests.moc"
