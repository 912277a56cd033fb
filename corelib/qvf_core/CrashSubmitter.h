#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
/** Sends crash reports and error texts to the maker's report endpoint, one form post after
    another on a background thread, when the user has allowed it.

    The endpoint is the setting "crash_report_url" (empty by default: then nothing is queued and
    nothing is sent), read through the reader the settings layer installs. Only an https address
    is accepted, or an http one on a loopback host (127.0.0.0/8, "localhost", [::1]) for tests;
    redirects are followed only within the same scheme, host and port. The connection time-out is
    short and a stop cancels the transfer in progress, so releasing the last reference never waits
    the full 1500 ms stop time-out nor kills the thread in the middle of a post. JUCE opens the
    network library (libcurl) at the first post; where it cannot be opened, or lacks a function
    JUCE calls, each post is dropped as a failed one is, and why is logged once per process.

    Each post carries, in this order, "report" (without its binary sections, see
    withoutBinarySections), "version" and "plugin" (the installed ProductIdentity's version and
    name) and "userdata" (the text set with setUserData, read when the post is sent). The report
    and the user data go through ReportAnonymiser first: nothing sent names the user's home folder
    or a folder, preset or sample the user named. A process accepts 31 reports in all; later ones are
    dropped silently, also by a new instance.

    One instance serves the process: hold it through juce::SharedResourcePointer<CrashSubmitter>
    (the processor base for each instance's life; the error display and the crash-log scan for one
    submission). submitReport runs on the message thread; setUserData on any thread.
*/
class CrashSubmitter : public juce::Thread
{
public:
    /** Persisted and protocol names. */
    static constexpr const char* endpointSettingName = "crash_report_url";
    static constexpr const char* reportField = "report";
    static constexpr const char* versionField = "version";
    static constexpr const char* pluginField = "plugin";
    static constexpr const char* userDataField = "userdata";

    /** Reports are accepted while fewer than this many plus one were accepted before. */
    static constexpr int reportLimit = 30;
    static constexpr int stopTimeoutMs = 1500;
    /** Connection time-out; a reply stalling for as long is given up as well. */
    static constexpr int connectionTimeoutMs = 1000;
    static constexpr int maxRedirects = 5;

    /** The thread is not started until the first report is queued. */
    CrashSubmitter();

    /** Stops the thread (a post in progress is cancelled) and discards the posts not yet sent. */
    ~CrashSubmitter() override;

    /** Message thread. Queues one post of the report, without its binary sections, to the
        configured endpoint and starts the thread; drops it when no acceptable endpoint is
        configured or the process's allowance of reports is used up. */
    void submitReport (const juce::String& report);

    /** Any thread. Posts sent from now on carry this text as "userdata". */
    void setUserData (const juce::String& text);

    /** Whether an address may receive reports: https, or http on a loopback host; no user name or
        password in it. */
    static bool isAcceptedEndpoint (const juce::String& address);

    /** Reads the endpoint setting of the process. The settings live in a layer above this one,
        which installs its reader when its first settings list comes into being. */
    using EndpointReader = juce::String (*)();

    /** Any thread. Installs the reader (null: none, so nothing is ever sent); it stays until
        replaced, so it must hold no state of its own. */
    static void setEndpointReader (EndpointReader reader) noexcept;

    /** Message thread. The endpoint setting through the installed reader, trimmed; empty when no
        reader is installed or the setting is not there. */
    static juce::String getConfiguredEndpoint();

    /** The report as it may leave the machine: without its binary sections, so that no process
        memory is ever posted. A section is a field line ("Key: value", the key without blanks)
        whose key is "CoreDump" or whose value is "base64", with the lines indented under it that
        continue it. Every other line, text fields and their continuations included, is kept
        byte for byte. */
    static juce::String withoutBinarySections (const juce::String& report);

    /** Takes a post, its form fields as the endpoint would receive them, in place of the network. */
    using PostSink = void (*) (const juce::URL& post);

    /** For tests only: hands every post to the sink (on the submitter's thread) instead of
        sending it; null sends again. */
    static void setPostSink (PostSink sink) noexcept;

    /** Called on the submitter's thread as it ends for want of posts. */
    using EndingHook = void (*)();

    /** For tests only: calls the hook (null: none) each time the thread has found its queue empty
        and is about to end, outside its lock, so that a test can hold it there while a report
        comes. A report submitted from then on starts a new thread once this one has gone. */
    static void setEndingHook (EndingHook hook) noexcept;

    /** For tests only: looks for the network library under this file name alone, in place of the
        names JUCE opens it under (null: those again). A name no library has stands for a machine
        without the library, the name of another library for a broken one. The text must outlive
        its use. */
    static void setNetworkLibraryName (const char* fileName) noexcept;

    /** Renews the process's allowance of reports. For tests only: a process never renews it. */
    static void resetAcceptedReportCount() noexcept;

    /** Any thread. How many times since the process started a submitter's stop found its thread
        still running after stopTimeoutMs and killed it: anything but 0 means a post in progress
        was not cancelled. */
    static int getNumThreadsKilled() noexcept;

private:
    void run() override;
    void send (juce::URL post);
    bool sendOnce (const juce::URL& post, juce::String& redirectTarget);

    juce::CriticalSection lock;
    juce::String userData;
    juce::Array<juce::URL> queue;
    bool threadActive = false; // set when a start is due, cleared by the thread as it ends

    // The transfer in progress, so that the destructor can cancel it.
    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrashSubmitter)
};

/** The time of the last crash-log scan, in the per-user data folder: 8 bytes, milliseconds since
    1970 as a little-endian signed 64-bit integer. Persisted. */
constexpr const char* crashScanTimeStampFileName = "creporter.dat";

/** Where the system writes its text crash reports. */
constexpr const char* systemCrashLogFolder = "/var/crash";

/** Message thread. Submits every regular file directly inside the folder ("~" for the home
    folder at its start) that was modified after the last scan and names the installed
    ProductIdentity's bundle identifier after a blank. Files that cannot be read, and anything
    that is not a regular file, are skipped. */
void scanCrashLogs (const juce::String& folderPath);

/** Message thread. Scans the system's crash-report folder when it exists, then records the scan
    time in "creporter.dat". */
void submitNewCrashReports();

/** The same over the given folders, in order (tests point it at their own). */
void submitNewCrashReports (const juce::StringArray& folderPaths);
} // namespace qvf
