// The host's HTTP client against the stand-in web over loopback: the URLs keep the public host
// names and the connection is redirected to the in-process server.
#include "host/core/httpconnection.h"
#include "standin/standinweb.h"
#include "host/core/urlencode.h"

#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace quib;
using namespace quib::standin;

namespace {

using Clock = std::chrono::steady_clock;
using Cause = HttpError::Cause;

const std::string kPaging = "http://paging.standin.test";

std::optional<HttpError> FailureOf(THttpConnection& http, const std::string& url, int limit = 10)
{
    try {
        http.Get(url, limit);
    } catch (const HttpError& error) {
        return error;
    }
    return std::nullopt;
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

Q_DECLARE_METATYPE(HttpError::Cause)

class HttpConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void gbkBodyArrivesByteExact();
    void binaryBodyArrivesByteExact_data();
    void binaryBodyArrivesByteExact();
    void redirectsAreFollowed();
    void userAgentAndHeadersReachTheServer();
    void errorStatusRaises_data();
    void errorStatusRaises();
    void refusedConnectionRaises_data();
    void refusedConnectionRaises();
    void stalledServerIsAbandoned_data();
    void stalledServerIsAbandoned();
    void resetMidBodyRaises();
    void bodyIsBoundedBySettings_data();
    void bodyIsBoundedBySettings();
    void stopQueryAbortsATransferInFlight();
    void getAfterAFailedGetWorks_data();
    void getAfterAFailedGetWorks();
    void failuresAreWordedInChinese_data();
    void failuresAreWordedInChinese();

private:
    NetworkSettings Settings() const
    {
        NetworkSettings settings;
        settings.connectTo = m_web.ConnectToRules();
        return settings;
    }
    StandinWeb m_web;
};

void HttpConnectionTest::initTestCase()
{
    m_web.AddSite("echo.standin.test", [](const StandinRequest& request, httplib::Response& response) {
        const auto referer = request.headers.find("Referer");
        if (referer == request.headers.end())
            return false;
        response.set_content("UA=" + request.userAgent + "\nReferer=" + referer->second, "text/plain");
        return true;
    });
    m_web.Start();
}

void HttpConnectionTest::cleanupTestCase() { m_web.Stop(); }

void HttpConnectionTest::init() { m_web.ClearRequests(); }

void HttpConnectionTest::gbkBodyArrivesByteExact()
{
    THttpConnection http(Settings());
    const std::string body = http.Get(kPaging + "/list/2x3/1.html", 10);
    QCOMPARE(http.ResponseCode(), 200);
    QCOMPARE(http.ResponseText(), body);
    // 第1集 and 下一页 in GBK, as the site serves them; no UTF-8 or re-encoding on the way.
    QVERIFY(body.find("<li><a href=\"/item/2x3/1.html\">\xB5\xDA"
                      "1\xBC\xAF</a></li>") != std::string::npos);
    QVERIFY(body.find("<li><a href=\"/item/2x3/3.html\">\xB5\xDA"
                      "3\xBC\xAF</a></li>") != std::string::npos);
    QVERIFY(body.find("<a class=\"next\" href=\"/list/2x3/2.html\">\xCF\xC2\xD2\xBB\xD2\xB3</a>") != std::string::npos);
    QVERIFY(body.find("\xE7\xAC\xAC") == std::string::npos);  // 第 in UTF-8

    const auto requests = m_web.Requests();
    QCOMPARE(requests.size(), std::size_t(1));
    QCOMPARE(requests[0].host, std::string("paging.standin.test"));
    QCOMPARE(requests[0].target, std::string("/list/2x3/1.html"));
}

void HttpConnectionTest::binaryBodyArrivesByteExact_data()
{
    QTest::addColumn<int>("bytes");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("many writes") << 1000003;
}

void HttpConnectionTest::binaryBodyArrivesByteExact()
{
    QFETCH(int, bytes);
    THttpConnection http(Settings());
    const std::string body = http.Get(kPaging + "/__fault/big?bytes=" + std::to_string(bytes), 10);
    QCOMPARE(body.size(), static_cast<std::size_t>(bytes));
    for (std::size_t i = 0; i < body.size(); ++i)
        if (body[i] != static_cast<char>('a' + i % 26))
            QFAIL(qPrintable(QString("byte %1 differs").arg(i)));
}

void HttpConnectionTest::redirectsAreFollowed()
{
    THttpConnection http(Settings());
    const std::string target = kPaging + "/list/1x2/1.html";
    const std::string first = "http://other.standin.test/__fault/redirect?to=" +
                              EncodeURL(kPaging + "/__fault/redirect?to=" + EncodeURL(target, true), true);
    const std::string body = http.Get(first, 10);
    QCOMPARE(http.EffectiveUrl(), target);
    QCOMPARE(http.ResponseCode(), 200);
    QVERIFY(body.find("/item/1x2/2.html") != std::string::npos);
    QCOMPARE(m_web.Requests().size(), std::size_t(3));
    QCOMPARE(m_web.Requests().back().target, std::string("/list/1x2/1.html"));
}

void HttpConnectionTest::userAgentAndHeadersReachTheServer()
{
    NetworkSettings settings = Settings();
    settings.userAgent = "QuibTest/2.0 (stand-in)";
    THttpConnection http(settings);
    const std::vector<std::string> headers{"Referer: http://www.tudou.com/"};
    const std::string body = http.Get("http://echo.standin.test/", 10, &headers);
    QCOMPARE(body, std::string("UA=QuibTest/2.0 (stand-in)\nReferer=http://www.tudou.com/"));
}

void HttpConnectionTest::errorStatusRaises_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("status");
    QTest::newRow("page that is not there") << QString::fromStdString(kPaging + "/list/2x3/9.html") << 404;
    QTest::newRow("host that is not served") << "http://nobody.standin.test/index.html" << 404;
    QTest::newRow("server error") << QString::fromStdString(kPaging + "/__fault/status/500") << 500;
    QTest::newRow("forbidden") << QString::fromStdString(kPaging + "/__fault/status/403") << 403;
}

void HttpConnectionTest::errorStatusRaises()
{
    QFETCH(QString, url);
    QFETCH(int, status);
    THttpConnection http(Settings());
    const auto error = FailureOf(http, url.toStdString());
    QVERIFY(error);
    QCOMPARE(error->cause(), Cause::Status);
    QCOMPARE(error->status(), status);
    QCOMPARE(http.ResponseCode(), status);
    const std::string host = QUrl(url).host().toStdString();
    QCOMPARE(error->host(), host);
    QVERIFY2(std::string(error->what()).find(host) != std::string::npos, error->what());
    QVERIFY2(std::string(error->what()).find(std::to_string(status)) != std::string::npos, error->what());
}

void HttpConnectionTest::refusedConnectionRaises_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::addColumn<QString>("blamed");  // %1: the closed port
    QTest::newRow("the site's port") << false << QStringLiteral("无法连接到 www.tudou.com（连接被拒绝）");
    QTest::newRow("the proxy's port") << true
                                      << QStringLiteral(
                                             "无法连接到代理服务器 127.0.0.1:%1（连接被拒绝），未能访问 www.tudou.com");
}

void HttpConnectionTest::refusedConnectionRaises()
{
    QFETCH(bool, proxied);
    QFETCH(QString, blamed);
    int closedPort = 0;
    {
        StandinWeb gone;
        closedPort = gone.Start();
        gone.Stop();
    }
    NetworkSettings settings;
    if (proxied)  // the site itself answers; the proxy in front of it does not
        settings = Settings(), settings.proxy = "http://user:secret@127.0.0.1:" + std::to_string(closedPort);
    else
        settings.connectTo = {"::127.0.0.1:" + std::to_string(closedPort)};
    THttpConnection http(settings);
    const auto error = FailureOf(http, "http://www.tudou.com/programs/view/abc/");
    QVERIFY(error);
    QCOMPARE(error->cause(), Cause::Refused);
    QCOMPARE(error->host(), std::string("www.tudou.com"));
    QCOMPARE(QString::fromUtf8(error->what()), blamed.arg(closedPort));
}

void HttpConnectionTest::stalledServerIsAbandoned_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("limit");
    QTest::newRow("after the headers") << "/__fault/stall?seconds=60" << 1;
    QTest::newRow("before the headers") << "/__fault/stall-connect?seconds=60" << 1;
    QTest::newRow("before the headers, limit 2") << "/__fault/stall-connect?seconds=60" << 2;
}

void HttpConnectionTest::stalledServerIsAbandoned()
{
    QFETCH(QString, path);
    QFETCH(int, limit);
    THttpConnection http(Settings());
    const auto start = Clock::now();
    const auto error = FailureOf(http, kPaging + path.toStdString(), limit);
    const double seconds = SecondsSince(start);
    QVERIFY(error);
    QCOMPARE(error->cause(), Cause::TimedOut);
    QVERIFY2(std::string(error->what()).find("paging.standin.test") != std::string::npos, error->what());
    QVERIFY2(seconds < 15, qPrintable(QString("took %1 s").arg(seconds)));
}

void HttpConnectionTest::resetMidBodyRaises()
{
    THttpConnection http(Settings());
    const auto error = FailureOf(http, kPaging + "/__fault/reset?bytes=5000");
    QVERIFY(error);
    QVERIFY(error->cause() != Cause::Status);
    QVERIFY(http.ResponseText().empty());
}

void HttpConnectionTest::bodyIsBoundedBySettings_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("exactly the bound") << "/__fault/big?bytes=1048576" << true;
    QTest::newRow("one byte over") << "/__fault/big?bytes=1048577" << false;
    QTest::newRow("endless body") << "/__fault/endless" << false;
}

void HttpConnectionTest::bodyIsBoundedBySettings()
{
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    NetworkSettings settings = Settings();
    settings.maxBodyBytes = 1u << 20;
    THttpConnection http(settings);
    const auto error = FailureOf(http, kPaging + path.toStdString());
    if (accepted) {
        QVERIFY2(!error, error ? error->what() : "");
        QCOMPARE(http.ResponseText().size(), std::size_t(1) << 20);
        return;
    }
    QVERIFY(error);
    QCOMPARE(error->cause(), Cause::TooLarge);
    QVERIFY(http.ResponseText().empty());
}

void HttpConnectionTest::stopQueryAbortsATransferInFlight()
{
    std::atomic<bool> stop{false};
    THttpConnection http(Settings(), [&stop](bool& terminated) {
        if (stop)
            terminated = true;
    });
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
    });
    const auto start = Clock::now();
    const auto error = FailureOf(http, kPaging + "/__fault/stall?seconds=30", 60);
    const double seconds = SecondsSince(start);
    stopper.join();
    QVERIFY(error);
    QCOMPARE(error->cause(), Cause::Aborted);
    QVERIFY2(seconds < 5, qPrintable(QString("took %1 s").arg(seconds)));
}

void HttpConnectionTest::getAfterAFailedGetWorks_data()
{
    QTest::addColumn<QString>("failing");
    QTest::newRow("after a 404") << "/list/1x1/2.html";
    QTest::newRow("after a time-out") << "/__fault/stall?seconds=30";
    QTest::newRow("after a reset") << "/__fault/reset?bytes=100";
    QTest::newRow("after a body too large") << "/__fault/big?bytes=2000000";
}

void HttpConnectionTest::getAfterAFailedGetWorks()
{
    QFETCH(QString, failing);
    NetworkSettings settings = Settings();
    settings.maxBodyBytes = 1u << 20;
    THttpConnection http(settings);
    QVERIFY(FailureOf(http, kPaging + failing.toStdString(), 1));
    const std::string body = http.Get(kPaging + "/list/1x1/1.html", 10);
    QCOMPARE(http.ResponseCode(), 200);
    QCOMPARE(http.EffectiveUrl(), kPaging + "/list/1x1/1.html");
    QVERIFY(body.find("/item/1x1/1.html") != std::string::npos);
}

void HttpConnectionTest::failuresAreWordedInChinese_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("deadline");
    QTest::addColumn<QString>("cause");
    QTest::newRow("a body dripping 2 bytes a second")
        << "/__fault/drip?bytes=1000" << 2 << QStringLiteral("在 2 秒内没有传完数据");
    QTest::newRow("a redirect to itself") << "/__fault/loop" << 60 << QStringLiteral("页面跳转次数过多");
    QTest::newRow("a reset mid-body") << "/__fault/reset?bytes=5000" << 60 << QString();
}

void HttpConnectionTest::failuresAreWordedInChinese()
{
    QFETCH(QString, path);
    QFETCH(int, deadline);
    QFETCH(QString, cause);
    NetworkSettings settings = Settings();
    settings.transferDeadlineSeconds = deadline;
    THttpConnection http(settings);
    const auto error = FailureOf(http, kPaging + path.toStdString(), 10);
    QVERIFY(error);
    const QString message = QString::fromUtf8(error->what());
    QVERIFY2(message.contains(cause), qPrintable(message));
    // Apart from the host name, not a word of curl's English.
    QString rest = message;
    rest.remove("paging.standin.test");
    QVERIFY2(!rest.contains(QRegularExpression("[A-Za-z]")), qPrintable(message));
    QVERIFY2(!error->detail().empty(), qPrintable(message));
}

QTEST_GUILESS_MAIN(HttpConnectionTest)
#include "tst_httpconnection.moc"
