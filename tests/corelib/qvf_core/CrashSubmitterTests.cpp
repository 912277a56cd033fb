// The crash-report submitter against a loopback HTTP server started by each test: what a post
// carries, what is refused, the report allowance, and the crash-log scan with its time stamp.
#include "qvf_core/OutsideXml.h"
#include "qvf_core/PlatformFolders.h"
#include "qvf_core/ReportAnonymiser.h"

#include "corelib/qvf_core/CrashSubmitterTestSupport.h"
#include "support/NetworkLibrary.h"
#include "support/ScopedErrorLog.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/SelfChildProcess.h"

#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using qvf::CrashSubmitter;
using qvf::test::CrashSubmitterTest;
using qvf::test::getFieldNames;
using qvf::test::LoopbackHttpServer;
using qvf::test::ScopedPostSink;

//==============================================================================
TEST_F (CrashSubmitterTest, postCarriesTheFourFieldsInOrderAsAFormBody)
{
    // The loopback server's own address, a plain http endpoint that is accepted because its host
    // is loopback, so this post goes through the real network path rather than a post sink.
    setEndpoint (server.getAddress());
    getSubmitter().setUserData ("user & data");
    // The report and the user data hold '=', '%', '+', '&', a line end and a two-byte UTF-8
    // character, all of which a form body must escape; the field comparisons below pass only if
    // each value arrives decoded exactly as it was given.
    const auto report = juce::String::fromUTF8 ("Crashed Thread: 0 = main\nline two, 100% \xc3\xbc +");
    getSubmitter().submitReport (report);

    ASSERT_TRUE (qvf::test::pumpUntil ([this]
                                       { return server.getNumRequests() == 1; }));

    const auto request = server.getRequests()[0];
    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.path, "/report");
    EXPECT_EQ (request.headers["Content-Type"], "application/x-www-form-urlencoded");
    // Field order is part of the check: exactly four fields, report first and userdata last.
    EXPECT_EQ (getFieldNames (request), juce::StringArray ("report", "version", "plugin", "userdata"));

    const auto fields = request.getFields();
    EXPECT_EQ (fields["report"], report);
    EXPECT_EQ (fields["version"], "9.8.7");
    EXPECT_EQ (fields["plugin"], "Framework Test Product");
    EXPECT_EQ (fields["userdata"], "user & data");
}

TEST_F (CrashSubmitterTest, noFieldThatLeavesNamesTheHomeFolderOrAFolderOrPresetTheUserNamed)
{
    // The sink takes every post, so the endpoint below never has to resolve or answer; the posts
    // are read from the sink once the thread has ended.
    ScopedPostSink sink;
    setEndpoint ("https://reports.example.com/report");
    // With "preset" registered, the extension is kept on an anonymised name: the file becomes
    // "<name>.preset" rather than "<name>".
    qvf::ReportAnonymiser::addReadableExtension ("preset");

    // Under the temporary home the fixed folders stay and each user-chosen component is replaced.
    // For example, the client project folder becomes "<name>" and the mix file becomes
    // "<name>.preset", with the home itself written as "~", as anonymousPreset shows.
    const auto preset = home.getHome().getFullPathName()
                        + "/.local/share/TestMaker/Framework Test Product/My Secret Client Project/Mix for ACME Corp.preset";
    const auto anonymousPreset = juce::String ("~/.local/share/TestMaker/Framework Test Product/<name>/<name>.preset");

    getSubmitter().setUserData ("last preset: " + preset);
    // The report ends in a base64 core-dump section whose indented line repeats the path. The
    // expected report stops after "not XML).\n", so that section is removed before the
    // anonymiser's output is posted.
    getSubmitter().submitReport ("Error loading (the preset file " + preset + ": not XML).\nCoreDump: base64\n " + preset + "\n");
    ASSERT_TRUE (waitUntilIdle());

    const auto posts = sink.getPosts();
    ASSERT_EQ (posts.size(), 1u);
    const auto& post = posts.front();
    EXPECT_EQ (post.getParameterNames(), juce::StringArray ("report", "version", "plugin", "userdata"));
    EXPECT_EQ (post.getParameterValues(),
               juce::StringArray ("Error loading (the preset file " + anonymousPreset + ": not XML).\n", "9.8.7",
                                  "Framework Test Product", "last preset: " + anonymousPreset));

    // Every field is checked, not only the report: the home root and each word of the user-chosen
    // names must appear nowhere.
    for (const auto& value : post.getParameterValues())
        for (const auto& secret : { home.getRoot().getFullPathName(), juce::String ("ACME"), juce::String ("Secret"), juce::String ("Mix for") })
            EXPECT_FALSE (value.contains (secret)) << value;
}

// Names may hold anything a file system allows: known extensions, blanks, quotes, other scripts.
// Each name under the home folder or a library root leaves as "<name>", and nothing read from a
// refused preset leaves at all.
TEST_F (CrashSubmitterTest, aReportCarriesNoUserChosenNameWhateverItsCharactersOrWhateverTheRefusedFileHolds)
{
    ScopedPostSink sink;
    setEndpoint ("https://reports.example.com/report");
    qvf::ReportAnonymiser::addReadableExtension ("preset");

    const auto homePath = home.getHome().getFullPathName();
    // A private folder outside the home. Paths under it lose every component, its own included, so
    // this root alone turns into two "<name>" parts.
    const auto libraryRoot = juce::String ("/opt/ACME Corp Library");
    qvf::ReportAnonymiser::addPrivateFolder (libraryRoot);

    struct Case
    {
        juce::String text, anonymous;
    };

    // Each component is replaced whole, whatever it holds. In the first case, "Vocals.wav takes
    // for ACME Corp" is one folder despite its blanks and inner extension, so the path becomes
    // three names. In the second, only the final ".preset" survives from a name holding quotes, an
    // apostrophe and ".aiff". The last case traces root (two names), "Clients", then "ACME
    // Corp.preset": four names in all.
    const Case cases[] = {
        { "loading " + homePath + "/Projects/Vocals.wav takes for ACME Corp/Lead.preset failed",
          "loading ~/<name>/<name>/<name>.preset failed" },
        { "(the preset file " + homePath + "/Mix \"ACME\" it's.aiff.preset: not XML)",
          "(the preset file ~/<name>.preset: not XML)" },
        { "file " + homePath + "/Secret, Inc./ACME (final).flac done/Take 1.preset", "file ~/<name>/<name>/<name>.preset" },
        { juce::String::fromUTF8 ("\"") + homePath + juce::String::fromUTF8 ("/Kl\xc3\xa4nge f\xc3\xbcr ACME/\xe6\xb7\xb7\xe9\x9f\xb3 Secret.preset\""),
          "\"~/<name>/<name>.preset\"" },
        { "moving '" + homePath + "/Secret A.preset' to '" + homePath + "/ACME B.preset'", "moving '~/<name>.preset' to '~/<name>.preset'" },
        { "root " + libraryRoot + "/Clients/ACME Corp.preset is missing", "root /<name>/<name>/<name>/<name>.preset is missing" },
    };

    juce::String reason;
    // The parse is expected to fail on this malformed XML and fill reason. That reason is posted
    // below, so the word checks further down prove it carries none of the element or attribute
    // names.
    EXPECT_EQ (qvf::OutsideXml::parse ("<current><ACME_Corp_Secret_Root Secret_attribute></current>", "a refused preset", &reason), nullptr);

    const juce::String refused = "This preset file could not be read: " + reason;
    // Submitted before the cases, so it is posts[0] and case i is posts[i + 1].
    getSubmitter().submitReport (refused);

    for (const auto& c : cases)
        getSubmitter().submitReport (c.text);

    ASSERT_TRUE (waitUntilIdle());

    const auto posts = sink.getPosts();
    // One post for each submitted report: six cases plus the refused-preset one.
    ASSERT_EQ (posts.size(), std::size (cases) + 1);

    for (size_t i = 0; i < std::size (cases); ++i)
        EXPECT_EQ (posts[i + 1].getParameterValues()[0], cases[i].anonymous) << cases[i].text;

    for (const auto& post : posts)
        for (const auto& value : post.getParameterValues())
            for (const auto* secret : { "ACME", "Secret", "Vocals", "takes", "Lead", "Mix", "final", "Take", "Clients" })
                EXPECT_FALSE (value.contains (secret)) << value;

    // Anonymising the reason still leaves the report's own wording in place.
    EXPECT_TRUE (posts.front().getParameterValues()[0].startsWith ("This preset file could not be read: ")) << refused;
}

// Thirty-five submissions against an allowance of thirty-one. The fixture resets the process-wide
// count before and after, so each case starts with the full allowance.
TEST_F (CrashSubmitterTest, aProcessSendsThirtyOneReportsAndNoMoreEvenWithANewSubmitter)
{
    setEndpoint (server.getAddress());

    for (int i = 1; i <= 35; ++i)
        getSubmitter().submitReport ("report " + juce::String (i));

    ASSERT_TRUE (waitUntilIdle());
    // Only the first 31 reports are sent, and the loop below shows they are sent in submission
    // order.
    ASSERT_EQ (server.getNumRequests(), 31);

    const auto requests = server.getRequests();
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ (requests[(size_t) i].getFields()["report"], "report " + juce::String (i + 1));

    // The allowance belongs to the process, not to the instance.
    submitter.reset();
    // A new instance sees the spent allowance: no thread is even started, so nothing is queued and
    // the server count stays at 31.
    getSubmitter().submitReport ("report 36");
    EXPECT_FALSE (getSubmitter().isThreadRunning());
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (server.getNumRequests(), 31);
}

TEST_F (CrashSubmitterTest, endpointsOtherThanHttpsOrLoopbackAreRefused)
{
    struct Case
    {
        const char* address;
        bool accepted;
    };
    // https is accepted for any host, with any letter case, port or query. http is accepted only
    // for loopback hosts given by number or as "localhost" or "[::1]". Hosts that merely contain a
    // loopback address are refused, whether as a prefix of a longer name, as user info before '@'
    // or after '#@'. So are an octet of 256, other schemes, a missing host, a port that is too
    // large or not numeric, an unclosed bracket, a blank in the host and a missing scheme.
    const Case cases[] = {
        { "https://reports.example.com/submit", true },
        { "HTTPS://Reports.Example.com:8443/submit?key=1", true },
        { "http://127.0.0.1:8080/report", true },
        { "http://127.1.2.3/report", true },
        { "http://localhost/report", true },
        { "http://[::1]:9000/report", true },
        { "", false },
        { "http://reports.example.com/submit", false },
        { "http://10.0.0.1/report", false },
        { "http://127.0.0.1.example.com/report", false },
        { "http://127.0.0.1@example.com/report", false },
        { "http://example.com#@127.0.0.1/report", false },
        { "http://127.0.0.256/report", false },
        { "ftp://127.0.0.1/report", false },
        { "file:///etc/passwd", false },
        { "https://", false },
        { "https:///path", false },
        { "https://example.com:99999/", false },
        { "https://example.com:80x/", false },
        { "http://[::1/report", false },
        { "https://exa mple.com/", false },
        { "reports.example.com/submit", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (CrashSubmitter::isAcceptedEndpoint (c.address), c.accepted) << c.address;
}

TEST_F (CrashSubmitterTest, nothingIsQueuedWhenTheEndpointSettingIsEmptyOrRefused)
{
    // An empty setting, one of blanks only and a refused endpoint all leave the submitter without
    // a running thread; none of them queues anything.
    for (const auto* address : { "", "   ", "http://reports.example.com/submit" })
    {
        setEndpoint (address);
        getSubmitter().submitReport ("report");
        EXPECT_FALSE (getSubmitter().isThreadRunning()) << address;
    }

    // Without any settings object there is no endpoint either.
    config.getConfigTree().removeProperty (CrashSubmitter::endpointSettingName, nullptr);
    // With the property removed, the setting is missing rather than empty, which gives the same
    // outcome.
    getSubmitter().submitReport ("report");
    EXPECT_FALSE (getSubmitter().isThreadRunning());

    // None of them used up the allowance: the next accepted endpoint gets a report.
    setEndpoint (server.getAddress());
    // A report sent here proves the attempts above did not count against the allowance.
    getSubmitter().submitReport ("sent");
    ASSERT_TRUE (qvf::test::pumpUntil ([this]
                                       { return server.getNumRequests() == 1; }));
    EXPECT_EQ (server.getRequests()[0].getFields()["report"], "sent");
}

TEST_F (CrashSubmitterTest, redirectsAreFollowedOnlyToTheSameSchemeHostAndPort)
{
    struct Case
    {
        juce::String location;
        bool followed;
    };
    // The outer server's port; each location gets it replaced below with the redirecting server's
    // port. The case with port 1 does not contain that text and keeps its own port.
    const auto port = juce::String (server.getPort());
    // A relative path and an absolute location matching scheme, host text and port are followed.
    // "localhost" is refused although it is the same machine, so hosts are compared as written,
    // not by what they resolve to.
    const Case cases[] = {
        { "/second", true },
        { "http://127.0.0.1:" + port + "/second", true },
        { "http://localhost:" + port + "/second", false },
        { "https://127.0.0.1:" + port + "/second", false },
        { "http://127.0.0.1:1/second", false },
        { "//example.com/second", false },
        { "http://example.com/second", false },
    };

    for (const auto& c : cases)
    {
        // A fresh server for each case, so its request count covers that case only: two when the
        // redirect is followed (the first post and the one to /second), one otherwise.
        LoopbackHttpServer redirecting;
        redirecting.setReply (LoopbackHttpServer::Reply::redirect,
                              c.location.replace (port, juce::String (redirecting.getPort())));
        setEndpoint (redirecting.getAddress());

        getSubmitter().submitReport ("report");
        ASSERT_TRUE (waitUntilIdle());

        const auto requests = redirecting.getRequests();
        ASSERT_EQ ((int) requests.size(), c.followed ? 2 : 1) << c.location;

        if (c.followed)
        {
            EXPECT_EQ (requests[1].path, "/second");
            // A followed redirect posts the whole form again, not an empty request.
            EXPECT_EQ (getFieldNames (requests[1]), juce::StringArray ("report", "version", "plugin", "userdata"));
        }
    }
}

TEST_F (CrashSubmitterTest, anUnreachableEndpointDoesNotStopTheNextPost)
{
    // An address that accepts no connection, so a post to it waits for the connection time-out
    // rather than failing at once.
    const LoopbackHttpServer::SaturatedListener neverAnswering;

    // Refused at once, or never connected (given up after the connection time-out).
    for (const auto& unreachable : { LoopbackHttpServer::getRefusingAddress(), neverAnswering.getAddress() })
    {
        setEndpoint (unreachable);
        getSubmitter().submitReport ("lost");
    }

    // The two lost reports are queued ahead of this one on the same thread; it arrives only if
    // each failure lets the thread move on.
    setEndpoint (server.getAddress());
    getSubmitter().submitReport ("delivered");

    ASSERT_TRUE (waitUntilIdle());
    // Exactly one request: the unreachable posts never reach this server.
    ASSERT_EQ (server.getNumRequests(), 1);
    EXPECT_EQ (server.getRequests()[0].getFields()["report"], "delivered");
}

//==============================================================================
namespace
{
// The name under which SelfChildProcess starts this test binary again as a child that runs
// sendTheFirstReport.
constexpr const char* firstReportEntryName = "crashSubmitterFirstReport";

// The child's exit codes.
constexpr int libraryLoadedBeforeAReport = 1;
// Exit codes other than 0, one for each way the child can fail, so the parent can tell them apart.
constexpr int reportNotReceived = 2;
constexpr int reportSentWithoutTheLibrary = 3;

/** The child: a process that has sent nothing has no network library; its first report, to a
    loopback server, arrives through the library JUCE opens for it then. */
int sendTheFirstReport (const juce::StringArray&)
{
    // Checked before anything else in the child, since any library loaded at start-up would make
    // the later check meaningless.
    if (qvf::test::isNetworkLibraryLoaded())
        return libraryLoadedBeforeAReport;

    qvf::test::ReportingChildProcess process;
    const juce::SharedResourcePointer<CrashSubmitter> submitter;
    submitter->submitReport ("first");

    // Pumps the child's message loop for at most ten seconds while its own server waits for the
    // post.
    if (! qvf::test::pumpUntil ([&process]
                                { return process.server.getNumRequests() == 1; },
                                10000))
        return reportNotReceived;

    // The library must be loaded once the report has arrived, and not before (checked above).
    return qvf::test::isNetworkLibraryLoaded() ? 0 : reportSentWithoutTheLibrary;
}

// A namespace-scope object, so the entry is registered during static initialisation, before any
// child looks it up by name.
const qvf::test::SelfChildProcess::Entry firstReportEntry (firstReportEntryName, sendTheFirstReport);
} // namespace

TEST (CrashSubmitterNetwork, theNetworkLibraryIsOpenedByTheFirstReportAndNotBefore)
{
    // The child gets sixty seconds; a child that has not finished by then cannot end in a clean
    // exit.
    const auto outcome = qvf::test::SelfChildProcess::run (firstReportEntryName, {}, 60000);
    // Separate checks, so a failure names the cause rather than only reporting an exit that was
    // not clean.
    EXPECT_NE (outcome.exitCode, libraryLoadedBeforeAReport) << outcome.describe();
    EXPECT_NE (outcome.exitCode, reportNotReceived) << "no report arrived: " << outcome.describe();
    EXPECT_TRUE (outcome.isCleanExit()) << outcome.describe();
}

//==============================================================================
namespace
{
constexpr const char* withoutLibraryEntryName = "crashSubmitterWithoutTheNetworkLibrary";

// The child's exit codes, beyond a crash.
constexpr int cannotHideTheLibrary = 10;
constexpr int libraryStillOpens = 11;
constexpr int submitterDidNotFinish = 12;
constexpr int reportArrived = 13;
constexpr int notLoggedOnce = 14;

// The child's first argument: the library hidden from the loader, or the one name it is looked
// for under.
constexpr const char* hideTheLibrary = "hide";

/** The child: a machine without libcurl (or with a broken one). Two reports are dropped as
    failed posts are, the log says why once (the second argument), and the process goes on. */
int reportWithoutTheNetworkLibrary (const juce::StringArray& arguments)
{
    // Static, so the UTF-8 text handed over as a raw pointer outlives this function.
    static juce::String libraryName;

    // The first argument is either hideTheLibrary or the one library name to look for.
    if (arguments[0] != hideTheLibrary)
    {
        libraryName = arguments[0];
        CrashSubmitter::setNetworkLibraryName (libraryName.toRawUTF8());
    }
    else
    {
        // Each hiding outcome other than hidden ends the child with its own code, which the parent
        // reads.
        switch (qvf::test::hideNetworkLibrary())
        {
            case qvf::test::NetworkLibraryHiding::hidden: break;
            case qvf::test::NetworkLibraryHiding::notPermitted: return cannotHideTheLibrary;
            case qvf::test::NetworkLibraryHiding::stillOpens: return libraryStillOpens;
        }
    }

    qvf::test::ReportingChildProcess process;
    // The error log lives in the child's temporary home and is read back once both reports are
    // done.
    const qvf::test::ScopedErrorLog log (process.home);
    const juce::SharedResourcePointer<CrashSubmitter> submitter;

    // Each report is waited on until the thread ends, so the second runs on a new thread after the
    // first has failed; the single log line below shows the reason is logged once per process, not
    // once per thread.
    for (const auto* report : { "first", "second" })
    {
        submitter->submitReport (report);

        if (! qvf::test::pumpUntil ([&submitter]
                                    { return ! submitter->isThreadRunning(); },
                                    10000))
            return submitterDidNotFinish;
    }

    // Both reports are dropped: the server saw nothing.
    if (process.server.getNumRequests() != 0)
        return reportArrived;

    juce::StringArray lines;
    lines.addLines (log.getFile().loadFileAsString());
    lines.removeEmptyStrings();

    // Blank lines are removed above; exactly one line must remain, and it must carry the reason
    // given as the second argument.
    if (lines.size() != 1 || ! lines[0].contains ("Crash reports cannot be sent: " + arguments[1]))
    {
        // The log is printed so a failed parent run shows what was logged.
        std::printf ("log:\n%s\n", log.getFile().loadFileAsString().toRawUTF8());
        return notLoggedOnce;
    }

    return 0;
}

const qvf::test::SelfChildProcess::Entry withoutLibraryEntry (withoutLibraryEntryName, reportWithoutTheNetworkLibrary);

// The start of the reason for a library that cannot be opened; both tests below build their
// expected line from it.
const juce::String notOpened = "the network library could not be opened";
} // namespace

// Looked for under a name no library has, or the name of a library without its functions, the
// network library is missing or broken to the submitter, as on a machine without libcurl; this
// needs no rights, so it runs everywhere.
TEST (CrashSubmitterNetwork, withAMissingOrBrokenNetworkLibraryReportsAreDroppedAndWhyIsLoggedOnce)
{
    // A name no file has fails to open, and the logged reason lists the name tried. A library that
    // opens but lacks curl_easy_init fails on its first missing function.
    const struct
    {
        const char* library;
        juce::String logged;
    } rows[] = {
        { "libqvf-no-such-network-library.so", notOpened + " (tried libqvf-no-such-network-library.so)" },
        { "libc.so.6", "the network library has no function curl_easy_init" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.library);
        // The library name and the expected log text are passed as the child's two arguments.
        const auto outcome = qvf::test::SelfChildProcess::run (withoutLibraryEntryName, { row.library, row.logged }, 60000);
        EXPECT_TRUE (outcome.isCleanExit()) << outcome.describe();
    }
}

// Hidden from the loader, the library is missing under every name JUCE opens it under: the
// submitter's names are JUCE's. Hiding it takes a mount namespace of the child's own.
TEST (CrashSubmitterNetwork, withoutTheNetworkLibraryReportsAreDroppedAndWhyIsLoggedOnce)
{
    const auto outcome = qvf::test::SelfChildProcess::run (withoutLibraryEntryName, { hideTheLibrary, notOpened }, 60000);

    // The test is skipped only for that exact code from a child that finished and exited normally;
    // a crash or any other code still fails the checks below.
    if (outcome.finished && outcome.exitedNormally && outcome.exitCode == cannotHideTheLibrary)
        GTEST_SKIP() << "this process may not make a mount namespace of its own (it needs root), "
                        "so the network library cannot be hidden from a child";

    // This code means a file the loader could open was left outside the hidden folders.
    EXPECT_NE (outcome.exitCode, libraryStillOpens) << "a libcurl file lies outside the folders hidden: " << outcome.describe();
    EXPECT_TRUE (outcome.isCleanExit()) << outcome.describe();
}

//==============================================================================
TEST (CrashReportText, binarySectionsAreLeftOutAndEveryOtherLineKeptAsItIs)
{
    struct Case
    {
        const char* name;
        const char* report;
        const char* expected; // null: unchanged
    };

    // A binary field is a line whose key has no blank and whose value, ignoring blanks, is
    // "base64"; a CoreDump key with no value counts too. That line and the lines after it that
    // start with a blank or a tab are removed, and line ends (CRLF included) are kept. Indented
    // lines under a text field, "base64" inside a longer value, and a key containing a blank are
    // all left untouched.
    const Case cases[] = {
        { "a core dump between text fields",
          "ProblemType: Crash\nCoreDump: base64\n H4sICAAAAAAC/0NvcmVEdW1wAA==\n 7d0HeFRV2v/x\nExecutablePath: /usr/bin/host\n",
          "ProblemType: Crash\nExecutablePath: /usr/bin/host\n" },
        { "any field marked base64, blanks and tab-indented lines included",
          "Title: host crashed\nUserAttachment:  base64 \n AAAA\n\tBBBB\nSignal: 11\n",
          "Title: host crashed\nSignal: 11\n" },
        { "a core dump without the marker, last, without a final line end",
          "Signal: 11\nCoreDump:\n QUJD\n RUZH", "Signal: 11\n" },
        { "two binary fields in a row",
          "A: 1\nCoreDump: base64\n QUJD\nAttachment: base64\n REVG\nB: 2\n", "A: 1\nB: 2\n" },
        { "CRLF line ends", "A: 1\r\nCoreDump: base64\r\n QUJD\r\nB: 2\r\n", "A: 1\r\nB: 2\r\n" },
        { "indented text fields",
          "ProcMaps:\n 55d0-55d1 r-xp /usr/bin/host\n 7f00-7f01 r--p /lib/x.so\nSignal: 11\n", nullptr },
        { "values that only mention base64",
          "Title: base64 decoder crashed\nStacktrace: base64_decode ()\n", nullptr },
        { "a key with a blank is no field", "Crashed Thread: base64\n 0 libfoo\n", nullptr },
        { "plain text", "Crashed Thread: 0 = main\nline two", nullptr },
        { "nothing", "", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A null expected value means the report must come back unchanged.
        const auto expected = juce::String (c.expected != nullptr ? c.expected : c.report);
        EXPECT_EQ (CrashSubmitter::withoutBinarySections (c.report), expected);
    }

    // Text around the sections keeps every character.
    const auto text = juce::String::fromUTF8 ("Title: \xc3\xbc\xe2\x82\xac crashed\n");
    // Multi-byte characters on both sides of a removed section come through intact.
    EXPECT_EQ (CrashSubmitter::withoutBinarySections (text + "CoreDump: base64\n QUJD\n" + text), text + text);
}

//==============================================================================
namespace
{
// The leading blank matters: a log is sent only if this name follows a blank, so "noblank:"
// followed by the name is not sent.
const juce::String marker = juce::String (" org.example.frameworktestproduct");

constexpr const char* fullDiskScanEntryName = "crashScanOnAFullDisk";

/** The child: records a scan (of no folder) while no file may grow past four bytes. */
int scanOnAFullDisk (const juce::StringArray&)
{
    // No file may grow past four bytes, so the eight-byte time stamp cannot be written whole.
    const qvf::test::ScopedFileSizeLimit limit (4);
    // An empty folder list means no logs are read, but the scan time is still recorded, which is
    // the write the limit makes fail.
    qvf::submitNewCrashReports (juce::StringArray());
    return 0;
}

const qvf::test::SelfChildProcess::Entry fullDiskScanEntry (fullDiskScanEntryName, scanOnAFullDisk);

/** A crash-log folder and the time-stamp file, in the temporary home. */
class CrashLogScanTest : public CrashSubmitterTest
{
protected:
    CrashLogScanTest()
    {
        folder.createDirectory();
        setEndpoint (server.getAddress());

        // As a processor does: the scan's own reference lasts only for its call, and a submitter
        // whose last reference goes drops what it has not sent.
        getSubmitter();
    }

    // The modification time is set after writing, because writing would otherwise leave it at the
    // current time.
    juce::File writeLog (const juce::String& relativePath, const juce::String& text, juce::int64 modifiedMs)
    {
        auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, nullptr); // line ends as the system writes them
        qvf::setFileModificationTimeMs (file, modifiedMs);
        return file;
    }

    // writeInt64 writes eight little-endian bytes; numBytes keeps only the first ones (7 gives a
    // stamp cut short, 0 an empty file), and 8 gives the full stamp.
    void writeTimeStamp (juce::int64 milliseconds, int numBytes = 8)
    {
        juce::MemoryOutputStream out;
        out.writeInt64 (milliseconds);
        getTimeStampFile().replaceWithData (out.getData(), (size_t) numBytes);
    }

    juce::File getTimeStampFile() const
    {
        return qvf::getUserDataFolder().getChildFile (qvf::crashScanTimeStampFileName);
    }

    // Waits until the thread has ended, so every queued post has been made. A set ignores order
    // and folds repeated reports, and the tests that need a count check the server as well.
    std::set<juce::String> getSentReports()
    {
        waitUntilIdle();
        std::set<juce::String> sent;

        for (const auto& request : server.getRequests())
            sent.insert (request.getFields()["report"]);

        return sent;
    }

    // Lies under the temporary home as "crashes", which is what "~/crashes" names in the tilde
    // test.
    juce::File folder = home.getHome().getChildFile ("crashes");
};
} // namespace

TEST_F (CrashLogScanTest, reportsNamingThePluginAfterABlankAndNewerThanTheLastScanAreSent)
{
    const juce::int64 stamp = juce::Time::currentTimeMillis() - 60000;
    writeTimeStamp (stamp);

    // A time equal to the stamp is not newer, so this log is skipped; "later", one millisecond
    // past the stamp, is sent.
    writeLog ("equal.crash", "equal" + marker, stamp);
    writeLog ("later.crash", "later" + marker, stamp + 1);
    writeLog ("older.crash", "older" + marker, stamp - 1000);
    writeLog ("noblank.crash", "noblank:org.example.frameworktestproduct", stamp + 5);
    writeLog ("other.crash", "another program crashed", stamp + 5);
    // Subfolders are not entered: a matching, newer log there is not sent.
    writeLog ("sub/nested.crash", "nested" + marker, stamp + 5);
    writeLog (".hidden", "hidden" + marker, stamp + 5);
    writeLog ("report.txt", "any name" + marker, stamp + 5);

    // Something other than a file in a folder others may write to: skipped, never read (a pipe
    // would block the reader forever).
    ASSERT_EQ (::mkfifo (folder.getChildFile ("pipe").getFullPathName().toRawUTF8(), 0600), 0);

    // Of the files written, only three are sent: "later", the dot-named file and the file without
    // a .crash extension. The file name and a leading dot do not matter; the modification time and
    // the marker do.
    qvf::scanCrashLogs (folder.getFullPathName());

    EXPECT_EQ (getSentReports(), (std::set<juce::String> { "later" + marker, "hidden" + marker, "any name" + marker }));
}

TEST_F (CrashLogScanTest, aCrashFileIsSentWithoutItsCoreDump)
{
    // The marker appears only in the indented ProcMaps line, after a blank, so it still counts
    // once the core dump has been removed.
    const juce::String text = "ProblemType: Crash\nExecutablePath: /usr/bin/host\n"
                              "CoreDump: base64\n H4sICAAAAAAC/0NvcmVEdW1wAA==\n 7d0HeFRV2v/x\n"
                              "ProcMaps:\n 7f00-7f01 r-xp /usr/lib/vst3/libkeystone.so"
                              + marker + "\n";
    writeLog ("host.crash", text, juce::Time::currentTimeMillis());

    qvf::scanCrashLogs (folder.getFullPathName());

    // The CoreDump field and its two indented lines are gone, while ProcMaps and its indented line
    // remain.
    EXPECT_EQ (getSentReports(), (std::set<juce::String> {
                                     "ProblemType: Crash\nExecutablePath: /usr/bin/host\n"
                                     "ProcMaps:\n 7f00-7f01 r-xp /usr/lib/vst3/libkeystone.so"
                                     + marker + "\n" }));
}

TEST_F (CrashLogScanTest, withoutAFullTimeStampEveryReportNamingThePluginIsSent)
{
    struct Case
    {
        const char* name;
        int stampBytes;
    };

    // A missing file, a stamp one byte short and an empty file are each read as no stamp, so a log
    // last modified at 1 ms is still sent even though a current stamp was just written.
    for (const auto& c : { Case { "missing", -1 }, Case { "short", 7 }, Case { "empty", 0 } })
    {
        SCOPED_TRACE (c.name);
        // The file from the previous case is removed, so each case starts from its own stamp
        // state.
        getTimeStampFile().deleteFile();

        if (c.stampBytes >= 0)
            writeTimeStamp (juce::Time::currentTimeMillis(), c.stampBytes);

        // The same file each time, with the case's name as content, so each case waits for a
        // report of its own.
        writeLog ("ancient.crash", juce::String (c.name) + marker, 1);
        qvf::scanCrashLogs (folder.getFullPathName());

        ASSERT_TRUE (qvf::test::pumpUntil ([this, &c]
                                           { return getSentReports().count (juce::String (c.name) + marker) == 1; }));
    }
}

TEST_F (CrashLogScanTest, aTimeStampThatCannotBeWrittenWholeKeepsTheOldOne)
{
    // A stamp cut short would read as none, and every old report would be sent again.
    const juce::int64 stamp = 1700000000123;
    // All eight bytes are kept as they are, for comparison after the child has run.
    writeTimeStamp (stamp);
    juce::MemoryBlock before;
    ASSERT_TRUE (getTimeStampFile().loadFileAsData (before));

    const auto outcome = qvf::test::SelfChildProcess::run (fullDiskScanEntryName, {}, 60000);
    // A clean exit: the failed write did not end the child.
    ASSERT_TRUE (outcome.isCleanExit()) << outcome.describe();

    juce::MemoryBlock after;
    ASSERT_TRUE (getTimeStampFile().loadFileAsData (after));
    // Byte for byte the same: the short write was not left in place of the old stamp.
    EXPECT_TRUE (after == before) << after.getSize() << " bytes";
}

TEST_F (CrashLogScanTest, aFolderUnderTheHomeFolderCanBeNamedWithATilde)
{
    writeLog ("tilde.crash", "tilde" + marker, juce::Time::currentTimeMillis());
    // The leading "~" is read as the home folder, which here is the temporary home.
    qvf::scanCrashLogs ("~/crashes");
    EXPECT_EQ (getSentReports(), (std::set<juce::String> { "tilde" + marker }));
}

TEST_F (CrashLogScanTest, submittingRecordsTheScanTimeSoTheNextScanSkipsWhatWasSent)
{
    writeLog ("first.crash", "first" + marker, juce::Time::currentTimeMillis() - 1000);

    const auto before = juce::Time::currentTimeMillis();
    // A scan of the folder that also records the scan time, bracketed by the before and after
    // times below.
    qvf::submitNewCrashReports (juce::StringArray (folder.getFullPathName()));
    const auto after = juce::Time::currentTimeMillis();

    juce::MemoryBlock stamp;
    ASSERT_TRUE (getTimeStampFile().loadFileAsData (stamp));
    // The recorded stamp is eight bytes, read back as a little-endian number.
    ASSERT_EQ (stamp.getSize(), 8u);
    const auto recorded = (juce::int64) juce::ByteOrder::littleEndianInt64 (stamp.getData());
    EXPECT_GE (recorded, before);
    EXPECT_LE (recorded, after);

    ASSERT_EQ (getSentReports(), (std::set<juce::String> { "first" + marker }));

    // The next scan sends only what is newer than the recorded time.
    writeLog ("second.crash", "second" + marker, recorded + 1);
    qvf::submitNewCrashReports (juce::StringArray (folder.getFullPathName()));

    EXPECT_EQ (getSentReports(), (std::set<juce::String> { "first" + marker, "second" + marker }));
    // Two requests in all: the second scan did not send "first" again.
    EXPECT_EQ (server.getNumRequests(), 2);
}

// The crash folder may be writable by everyone: only the user's own regular files are read, never
// what a link there leads to (another user could plant one to any file this user can read).
TEST_F (CrashLogScanTest, onlyTheUsersOwnRegularFilesAreReadNotThroughLinks)
{
    const auto now = juce::Time::currentTimeMillis();
    // The stamp lies a minute back, so every file written now is newer and only ownership and file
    // type decide what is read.
    writeTimeStamp (now - 60000);

    const auto elsewhere = home.getHome().getChildFile ("private.txt");
    ASSERT_TRUE (elsewhere.replaceWithText ("private" + marker));
    // A link in the folder to a file with the marker elsewhere in the home: it is not sent, so the
    // scan does not follow links.
    ASSERT_TRUE (elsewhere.createSymbolicLink (folder.getChildFile ("link.crash"), true));
    // A link to a device that never ends; following it would read without end.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (folder.getChildFile ("zero.crash"), true));

    const auto foreign = writeLog ("foreign.crash", "foreign" + marker, now);
    // Only root can hand the file to another owner. Otherwise the file stays the user's own and is
    // expected to be sent.
    const bool canGiveAway = ::geteuid() == 0 && ::chown (foreign.getFullPathName().toRawUTF8(), 65534, 65534) == 0;

    writeLog ("own.crash", "own" + marker, now);

    qvf::scanCrashLogs (folder.getFullPathName());

    if (canGiveAway)
        EXPECT_EQ (getSentReports(), (std::set<juce::String> { "own" + marker }));
    else
        EXPECT_EQ (getSentReports(), (std::set<juce::String> { "own" + marker, "foreign" + marker }));
}

// A pipe in place of the record of the last scan: nothing waits for a writer (the scan runs on
// the message thread as the editor opens), and a record that is no file counts as none.
TEST_F (CrashLogScanTest, aPipeInPlaceOfTheScanRecordBlocksNothing)
{
    const auto record = getTimeStampFile();
    record.deleteFile();
    // A named pipe where the scan record should be; opening it to read would block until a writer
    // came.
    ASSERT_EQ (::mkfifo (record.getFullPathName().toRawUTF8(), 0600), 0);
    writeLog ("new.crash", "new" + marker, juce::Time::currentTimeMillis() - 1000);

    // A scan that does not wait takes some milliseconds (19 ms measured beside other work).
    constexpr int boundMs = 5000;
    juce::WaitableEvent scanned;

    // A reader blocked on the pipe is set free by a writer coming and going: the test then fails
    // instead of hanging.
    std::thread rescue ([&]
                        {
        // Waits the full bound first; a scan that ends in time signals before then, and the thread
        // returns without touching the pipe.
        if (scanned.wait (boundMs))
            return;

        while (! scanned.wait (10))
        {
            // A non-blocking open for writing succeeds only while a reader has the pipe open.
            // Opening and closing it ends a blocked read, so a hanging scan is freed and fails the
            // test.
            const int fd = ::open (record.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

            if (fd >= 0)
                ::close (fd);
        } });

    const auto started = juce::Time::getMillisecondCounterHiRes();
    qvf::submitNewCrashReports (juce::StringArray (folder.getFullPathName()));
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - started;
    // Signalled before the join, so the rescue thread leaves its loop and can be joined.
    scanned.signal();
    rescue.join();

    EXPECT_LT (elapsed, boundMs);
    // The pipe counted as no record, so the new log is sent.
    EXPECT_EQ (getSentReports(), (std::set<juce::String> { "new" + marker }));
}
