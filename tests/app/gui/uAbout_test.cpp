/*
 * Exercises the About dialog against a scratch working directory, a fake or real downloader and
 * recording shell and prompts. Button2 starts the system check: the update download runs without
 * blocking, and its reply finishes the memo lines and decides whether the Label5 link shows. Links
 * on labels either open files through the shell, show a message, or call the replaceable
 * openAddress. Closing the dialog while a download waits cancels it.
 */
#include "app/gui/uAbout.h"

#include "platform/TextFile.h"
#include "platform/qt/QtDownloader.h"
#include "platform/virtual/FakeDownloader.h"
#include "tests/app/gui/AppWindowWorld.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace veltrona::gui {
namespace {

using test::AppWindowWorld;

// Sets up a working directory that holds only some of the files the system check looks for.
class AboutTest : public ::testing::Test {
protected:
    // Only Basic.pdf and logo.gif are written, so the check reports Install.pdf, Advanced.pdf and
    // logobig.gif as failed.
    AboutTest() {
        world.dir.writeBytes("English.lng", textfile::readAll(test::ShippedEnglish()));
        world.dir.writeBytes("Basic.pdf", "%PDF");
        world.dir.writeBytes("logo.gif", "GIF89a");
        world.ws.settings.updateAddress = "https://updates.test/update.txt";
        world.ws.settings.pdfHelpAddress = "https://help.test/pdf";
    }

    // Memo1 holds one check line per text line, so the index of a line in this list names a step
    // of the check.
    QStringList memo(TfrmAbout& about) {
        return about.findChild<QPlainTextEdit*>("Memo1")->toPlainText().split('\n');
    }
    QLabel* link(TfrmAbout& about) { return about.findChild<QLabel*>("Label5"); }

    AppWindowWorld world;
    FakeDownloader downloader;
};

TEST_F(AboutTest, OpeningLogsOnceAndShowsTheVersion) {
    TfrmAbout about(world.ws, downloader);
    about.show();
    EXPECT_EQ(about.windowTitle(), QString("About")); // "&About" without its accelerator
    EXPECT_EQ(about.findChild<QLabel*>("lblVer")->text(), QString("1.03b"));
    EXPECT_EQ(about.findChild<QLabel*>("Label11")->text(), QString("Build date 14/11/2023"));
    EXPECT_FALSE(link(about)->isVisible());
    // Exactly one log line is written when the dialog opens.
    ASSERT_EQ(world.logLines().size(), 1u);
    EXPECT_EQ(world.logLines()[0], R"("2011/08/09 14:05.33","none","Entered the About screen")");
    about.activateWindow(); // a message box closing re-activates the dialog
    QCoreApplication::processEvents();
    EXPECT_EQ(world.logLines().size(), 1u);
}

TEST_F(AboutTest, SystemCheckReportsEveryPart) {
    TfrmAbout about(world.ws, downloader);
    // Replaces the locale and station lookups, so the first and last report lines do not depend on
    // the machine.
    about.localeLanguage = [] { return std::string("English"); };
    about.station = [] { return StationState{true, 3}; };
    about.show();
    about.findChild<QPushButton*>("Button2")->click();
    ASSERT_TRUE(downloader.running());
    EXPECT_EQ(downloader.addresses, std::vector<std::string>{"https://updates.test/update.txt"});
    // The reply's date and version lines equal the build date and version the labels show, which
    // yields "You have the latest version".
    downloader.finish("14/11/2023\r\n1.03b\r\nend\r\n");

    const QStringList expected = {
        "Local : English",
        "Checking for updates...",
        "  You have the latest version",
        "Checking write access to the working directory...",
        "  ok",
        "Language files found:",
        "  Language English",
        "Help on the internet:",
        "  The PDF help files can be found at",
        "  https://help.test/pdf",
        "Checking the local help files:",
        "  Install.pdf...failed",
        "  Basic.pdf...ok",
        "  Advanced.pdf...failed",
        "Checking the logo files:",
        "  logo.gif...ok",
        "  logobig.gif...failed",
        "Checking the upload station:",
        "  Upload station found on port 3",
        "System check finished",
    };
    EXPECT_EQ(memo(about), expected);
    EXPECT_TRUE(link(about)->isVisible());
    EXPECT_EQ(link(about)->text(), QString("You have the latest version"));
}

// Only a date line followed by a version name counts; anything else is a failed check.
TEST_F(AboutTest, UpdateReplyAcceptedOnlyInTheExpectedForm) {
    // reply std::nullopt stands for a download that got no answer at all.
    struct Case {
        const char* name;
        std::optional<std::string> reply;
        const char* line;
        bool linkShown;
    };
    const Case cases[] = {
        {"newer build", "02/03/2025\r\n1.04\r\nend\r\n",
         "  New version 1.04 is available for download", true},
        {"same build", "14/11/2023\r\n1.03b\r\n", "  You have the latest version", true},
        {"error page", "<html><body>Proxy login</body></html>\r\n",
         "  Could not check for updates (no connection)", false},
        {"date without version", "02/03/2025\r\n", "  Could not check for updates (no connection)",
         false},
        {"no connection", std::nullopt, "  Could not check for updates (no connection)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmAbout about(world.ws, downloader);
        about.show();
        about.Button2Click();
        downloader.finish(c.reply);
        const auto lines = memo(about);
        // Guards the lines[2] read; index 2 is always the update result line.
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[2], QString(c.line));
        EXPECT_EQ(link(about)->isVisible(), c.linkShown);
        // Every reply, good or bad, still lets the check run to its end.
        EXPECT_EQ(lines.back(), QString("System check finished"));
    }
}

TEST_F(AboutTest, AWaitingDownloadLeavesTheDialogUsableAndIsCancelledOnClose) {
    {
        TfrmAbout about(world.ws, downloader);
        about.show();
        about.Button2Click();
        EXPECT_TRUE(about.checkRunning());
        // Button2 stays disabled while a check runs, so a second download cannot start over the
        // first.
        EXPECT_FALSE(about.findChild<QPushButton*>("Button2")->isEnabled());
        // The window thread is free meanwhile: other links still answer.
        about.findChild<QLabel*>("Label17")->setFocus();
        QTest::mouseClick(about.findChild<QLabel*>("Label17"), Qt::LeftButton);
        ASSERT_EQ(world.shell.opened.size(), 1u);
        EXPECT_EQ(world.shell.opened[0].filename(), "Basic.pdf");
    }
    // Closing the dialog cancels the pending download exactly once.
    EXPECT_EQ(downloader.cancels, 1);
    EXPECT_FALSE(downloader.running());
}

TEST_F(AboutTest, ASilentServerTimesOutWithoutFreezingTheWindow) {
    // The server accepts connections but never answers, so only the real downloader's own give-up
    // can end the check.
    QTcpServer server; // accepts the connection and never answers
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    world.ws.settings.updateAddress =
        "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/update.txt";
    QtDownloader real(300);
    TfrmAbout about(world.ws, real);
    about.show();
    about.Button2Click();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    // The wait is capped at 20 seconds, so a check that never ends fails the test instead of
    // hanging it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !about.checkRunning(); }, 20000));
    // The 10 ms timer only ticks if events are processed, so a positive count shows the reply was
    // awaited without blocking.
    EXPECT_GT(ticks, 0); // the event loop kept running while the reply was awaited
    EXPECT_EQ(memo(about)[2], QString("  Could not check for updates (no connection)"));
    EXPECT_FALSE(link(about)->isVisible());
}

TEST_F(AboutTest, WriteTestLeavesTheUsersOwnTestFileAlone) {
    world.dir.writeLines("test.txt", {"my notes"});
    TfrmAbout about(world.ws, downloader);
    about.show();
    about.Button2Click();
    downloader.finish(std::nullopt);
    // Index 4 is the write-access result. The user's test.txt must survive the check, and no
    // test1.txt may be left behind.
    EXPECT_EQ(memo(about)[4], QString("  ok"));
    EXPECT_EQ(world.dir.readLines("test.txt"), std::vector<std::string>{"my notes"});
    EXPECT_FALSE(std::filesystem::exists(world.dir / "test1.txt"));
}

TEST_F(AboutTest, DriverLinkAndLogoOnlyPointToTheHelpPage) {
    // The installer file exists, yet the clicks must not run it.
    world.dir.writeBytes("VCPdriver.exe", "MZ");
    world.ws.settings.driverHelpAddress = "https://help.test/drivers";
    TfrmAbout about(world.ws, downloader);
    about.show();
    QTest::mouseClick(about.findChild<QLabel*>("Label2"), Qt::LeftButton);
    QTest::mouseClick(about.findChild<QLabel*>("Image1"), Qt::LeftButton);
    // \r joins the message and the address into a two-line box. Both clicks show the same text.
    const std::string expected =
        "The serial driver installer was not found. Help on the drivers is at\r"
        "https://help.test/drivers";
    EXPECT_EQ(world.prompts.messages, (std::vector<std::string>{expected, expected}));
    EXPECT_TRUE(world.shell.opened.empty()); // nothing in the working directory is run
}

TEST_F(AboutTest, WebLinksOpenTheConfiguredAddresses) {
    world.ws.settings.helpWikiAddress = "https://help.test/wiki";
    std::vector<std::string> opened;
    TfrmAbout about(world.ws, downloader);
    // Records addresses instead of opening them, so the test can see which address Label3 asks
    // for.
    about.openAddress = [&](const std::string& a) { opened.push_back(a); };
    about.show();
    QTest::mouseClick(about.findChild<QLabel*>("Label3"), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{"https://help.test/wiki"});
}

} // namespace
} // namespace veltrona::gui
