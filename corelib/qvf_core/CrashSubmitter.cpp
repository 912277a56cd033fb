#include "qvf_core/CrashSubmitter.h"

#include "qvf_core/AtomicFileWriter.h"
#include "qvf_core/BoundedFileReader.h"
#include "qvf_core/LogMessage.h"
#include "qvf_core/PlatformFolders.h"
#include "qvf_core/ProductIdentity.h"
#include "qvf_core/ReportAnonymiser.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <iterator>
#include <string_view>

namespace qvf
{
namespace
{
// Reports accepted by this process so far. Outlives every submitter: a new shared instance does
// not renew the allowance. Changed only under the accepting submitter's lock.
std::atomic<int> acceptedReportCount { 0 };

std::atomic<CrashSubmitter::EndpointReader> endpointReader { nullptr };

// Set by tests only: takes each post in place of the network.
std::atomic<CrashSubmitter::PostSink> postSink { nullptr };

// Set by tests only: called as the thread ends for want of posts.
std::atomic<CrashSubmitter::EndingHook> endingHook { nullptr };

// Set by tests only: the one name the network library is looked for under.
std::atomic<const char*> networkLibraryName { nullptr };

// Why reports cannot be sent is logged once per process, however many are dropped for it.
std::atomic<bool> networkLibraryFaultLogged { false };

// Stops that had to kill the thread: a post left to run out its own time-outs, the thread's locks
// and transfer left half done.
std::atomic<int> numThreadsKilled { 0 };

// Crash files mark a field holding encoded binary data (a core dump, a compressed attachment)
// with this value; its lines follow, indented.
constexpr std::string_view binaryFieldMarker = "base64";
constexpr std::string_view coreDumpKey = "CoreDump";

bool isBlank (char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed (std::string_view text)
{
    while (! text.empty() && isBlank (text.front()))
        text.remove_prefix (1);

    while (! text.empty() && isBlank (text.back()))
        text.remove_suffix (1);

    return text;
}

/** Whether a line that starts a field ("Key: value") starts a binary one. */
bool startsBinaryField (std::string_view line)
{
    const auto colon = line.find (':');

    if (colon == 0 || colon == std::string_view::npos)
        return false;

    const auto key = line.substr (0, colon);

    if (key.find_first_of (" \t") != std::string_view::npos)
        return false;

    return key == coreDumpKey || trimmed (line.substr (colon + 1)) == binaryFieldMarker;
}

/** Scheme, host and port of an address, as far as the checks below need them. */
struct Origin
{
    juce::String scheme, host;
    int port = 0;
    bool valid = false;

    bool operator== (const Origin& other) const
    {
        return valid && other.valid && scheme == other.scheme && host == other.host && port == other.port;
    }
};

Origin parseOrigin (const juce::String& address)
{
    Origin origin;
    const int schemeEnd = address.indexOf ("://");

    if (schemeEnd <= 0)
        return origin;

    // Characters that different URL parsers read differently make the address unusable.
    if (address.containsAnyOf (" \t\r\n\\") || address.containsChar (0))
        return origin;

    origin.scheme = address.substring (0, schemeEnd).toLowerCase();
    const auto rest = address.substring (schemeEnd + 3);
    const int authorityEnd = [&rest]
    {
        const int end = rest.indexOfAnyOf ("/?#");
        return end < 0 ? rest.length() : end;
    }();
    const auto authority = rest.substring (0, authorityEnd);

    // A user name in the address could make "http://127.0.0.1@example.com" look local.
    if (authority.isEmpty() || authority.containsChar ('@'))
        return origin;

    juce::String portText;

    if (authority.startsWithChar ('['))
    {
        const int close = authority.indexOfChar (']');

        if (close < 0)
            return origin;

        origin.host = authority.substring (0, close + 1).toLowerCase();
        const auto afterHost = authority.substring (close + 1);

        if (afterHost.isNotEmpty() && ! afterHost.startsWithChar (':'))
            return origin;

        portText = afterHost.substring (1);
    }
    else
    {
        origin.host = authority.upToFirstOccurrenceOf (":", false, false).toLowerCase();
        portText = authority.fromFirstOccurrenceOf (":", false, false);
    }

    if (origin.host.isEmpty())
        return origin;

    if (portText.isEmpty())
        origin.port = origin.scheme == "https" ? 443 : 80;
    else if (portText.containsOnly ("0123456789") && portText.length() <= 5)
        origin.port = portText.getIntValue();
    else
        return origin;

    origin.valid = origin.port > 0 && origin.port < 65536;
    return origin;
}

/** "scheme://authority" of an address: everything before its path, query or fragment. */
juce::String getSchemeAndAuthority (const juce::String& address)
{
    const int authorityStart = address.indexOf ("://") + 3;
    const int authorityLength = address.substring (authorityStart).indexOfAnyOf ("/?#");
    return authorityLength < 0 ? address : address.substring (0, authorityStart + authorityLength);
}

bool isLoopbackHost (const juce::String& host)
{
    if (host == "localhost" || host == "[::1]")
        return true;

    juce::StringArray parts;
    parts.addTokens (host, ".", {});

    if (parts.size() != 4 || parts[0] != "127")
        return false;

    for (const auto& part : parts)
        if (part.isEmpty() || part.length() > 3 || ! part.containsOnly ("0123456789") || part.getIntValue() > 255)
            return false;

    return true;
}

juce::URL withFieldsOf (const juce::URL& source, const juce::String& address)
{
    auto result = juce::URL::createWithoutParsing (address);
    const auto& names = source.getParameterNames();
    const auto& values = source.getParameterValues();

    for (int i = 0; i < names.size(); ++i)
        result = result.withParameter (names[i], values[i]);

    return result;
}

/** Empty when JUCE can fetch URLs; else why it cannot. JUCE opens libcurl the first time a URL is
    fetched and, when the library or one of its functions is missing, calls through a null pointer:
    the host would crash. So the same names are tried here first, and the same functions looked
    up (JUCE's list in juce_curl_Network.cpp, which must stay in step with this one). */
juce::String findNetworkLibraryFault()
{
#if JUCE_LOAD_CURL_SYMBOLS_LAZILY
    juce::StringArray libraryNames { "libcurl.so", "libcurl.so.4", "libcurl.so.3" };

    if (const auto* name = networkLibraryName.load())
        libraryNames = juce::StringArray (name);

    constexpr const char* functionNames[] = {
        "curl_easy_init", "curl_easy_setopt", "curl_easy_cleanup", "curl_easy_getinfo",
        "curl_multi_add_handle", "curl_multi_cleanup", "curl_multi_fdset", "curl_multi_info_read",
        "curl_multi_init", "curl_multi_perform", "curl_multi_remove_handle", "curl_multi_timeout",
        "curl_slist_append", "curl_slist_free_all", "curl_version_info"
    };

    juce::DynamicLibrary library;

    for (const auto& name : libraryNames)
        if (library.open (name))
            break;

    if (library.getNativeHandle() == nullptr)
        return "the network library could not be opened (tried " + libraryNames.joinIntoString (", ") + ")";

    for (const auto* name : functionNames)
        if (library.getFunction (name) == nullptr)
            return "the network library has no function " + juce::String (name);
#endif

    return {};
}

juce::File getTimeStampFile()
{
    return getUserDataFolder().getChildFile (crashScanTimeStampFileName);
}

juce::int64 readLastScanTime()
{
    // A pipe or a device in the record's place would block the message thread for ever.
    BoundedFileReader::Options options;
    options.maximumBytes = 64;

    juce::MemoryBlock data;

    if (BoundedFileReader::read (getTimeStampFile(), data, options) == BoundedFileReader::Outcome::read
        && data.getSize() >= sizeof (juce::int64))
        return (juce::int64) juce::ByteOrder::littleEndianInt64 (data.getData());

    return 0;
}

/** The whole content of a crash report as text; empty for anything else. The folder may be
    writable by everyone: a pipe or a device there would block or never end, a link could lead to
    any file the user can read, and another user's file is not this user's crash. */
juce::String readCrashReport (const juce::File& file)
{
    BoundedFileReader::Options options;
    options.followLinks = false;
    options.ownedByCurrentUserOnly = true;

    juce::MemoryBlock data;

    if (BoundedFileReader::read (file, data, options) != BoundedFileReader::Outcome::read)
        return {};

    return juce::String::createStringFromData (data.getData(), (int) data.getSize());
}
} // namespace

//==============================================================================
CrashSubmitter::CrashSubmitter() : juce::Thread ("Crash Report Submitter") {}

CrashSubmitter::~CrashSubmitter()
{
    signalThreadShouldExit();

    {
        // The thread checks the exit flag under this lock before it starts a transfer, so either it
        // sees the flag or its transfer is cancelled here.
        const juce::ScopedLock sl (streamLock);

        if (activeStream != nullptr)
            activeStream->cancel();
    }

    if (! stopThread (stopTimeoutMs))
        ++numThreadsKilled;
}

void CrashSubmitter::submitReport (const juce::String& report)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto endpoint = getConfiguredEndpoint();

    if (endpoint.isEmpty())
        return;

    // The address itself is not logged: it may carry a key.
    if (! isAcceptedEndpoint (endpoint))
    {
        QVF_LOG_MESSAGE (LogLevel::info, "Crash report endpoint refused: only https (or a loopback host) is accepted", {});
        return;
    }

    bool mustStart = false;

    {
        const juce::ScopedLock sl (lock);

        if (acceptedReportCount.load() > reportLimit)
            return;

        acceptedReportCount.store (acceptedReportCount.load() + 1);

        // "Anonymous" means it: no field carries the home folder or a name the user chose. The
        // version and name are the product's own, with no path in them.
        queue.add (juce::URL::createWithoutParsing (endpoint)
                       .withParameter (reportField, ReportAnonymiser::anonymise (withoutBinarySections (report)))
                       .withParameter (versionField, getProductIdentity().version)
                       .withParameter (pluginField, getProductIdentity().name));

        mustStart = ! threadActive;
        threadActive = true;
    }

    if (mustStart)
    {
        // A run that found the queue empty may still be on its way out; a start before it has
        // gone would do nothing and strand this post.
        waitForThreadToExit (stopTimeoutMs);

        if (! startThread())
        {
            const juce::ScopedLock sl (lock);
            threadActive = false;
        }
    }
}

void CrashSubmitter::setUserData (const juce::String& text)
{
    const auto anonymous = ReportAnonymiser::anonymise (text);
    const juce::ScopedLock sl (lock);
    userData = anonymous;
}

void CrashSubmitter::run()
{
    for (;;)
    {
        juce::URL post;
        juce::String userDataNow;

        {
            const juce::ScopedLock sl (lock);

            if (threadShouldExit() || queue.isEmpty())
            {
                threadActive = false;

                if (const auto hook = endingHook.load())
                {
                    const juce::ScopedUnlock unlocked (lock);
                    hook();
                }

                return;
            }

            post = queue.removeAndReturn (0);
            userDataNow = userData;
        }

        send (post.withParameter (userDataField, userDataNow));
    }
}

void CrashSubmitter::send (juce::URL post)
{
    if (const auto sink = postSink.load())
    {
        sink (post);
        return;
    }

    // Dropped as a post that fails to send is; the queue goes on, and so does the plug-in.
    if (const auto fault = findNetworkLibraryFault(); fault.isNotEmpty())
    {
        if (! networkLibraryFaultLogged.exchange (true))
            QVF_LOG_MESSAGE (LogLevel::info, "Crash reports cannot be sent: %s.", fault);

        return;
    }

    const auto origin = parseOrigin (post.toString (false));

    for (int redirects = 0; ! threadShouldExit(); ++redirects)
    {
        juce::String redirectTarget;

        if (! sendOnce (post, redirectTarget) || redirectTarget.isEmpty())
            return;

        if (redirects >= maxRedirects)
            return;

        if (redirectTarget.startsWith ("/") && ! redirectTarget.startsWith ("//"))
            redirectTarget = getSchemeAndAuthority (post.toString (false)) + redirectTarget;

        // Same scheme, host and port only: a report never leaves for another server, nor drops
        // from https to http.
        if (! (parseOrigin (redirectTarget) == origin))
            return;

        post = withFieldsOf (post, redirectTarget);
    }
}

bool CrashSubmitter::sendOnce (const juce::URL& post, juce::String& redirectTarget)
{
    juce::WebInputStream stream (post, true);
    stream.withConnectionTimeout (connectionTimeoutMs);
    stream.withNumRedirectsToFollow (0); // followed by hand, after the origin check

    {
        const juce::ScopedLock sl (streamLock);

        if (threadShouldExit())
            return false;

        activeStream = &stream;
    }

    const auto clearActiveStream = [this]
    {
        const juce::ScopedLock sl (streamLock);
        activeStream = nullptr;
    };

    if (! stream.connect (nullptr))
    {
        clearActiveStream();
        return false;
    }

    const int status = stream.getStatusCode();

    // (JUCE's curl layer drops the first header line of a reply: a "Location" sent first is not
    // seen, and such a redirect ends the post like any other reply.)
    if (status >= 300 && status < 400)
        redirectTarget = stream.getResponseHeaders()["Location"].trim();

    // The reply means nothing to us; it is read to the end (or until a stop) and dropped.
    char buffer[4096];

    while (! threadShouldExit() && ! stream.isExhausted())
        if (stream.read (buffer, (int) sizeof (buffer)) <= 0)
            break;

    clearActiveStream();
    return true;
}

bool CrashSubmitter::isAcceptedEndpoint (const juce::String& address)
{
    const auto origin = parseOrigin (address);

    if (! origin.valid)
        return false;

    return origin.scheme == "https" || (origin.scheme == "http" && isLoopbackHost (origin.host));
}

void CrashSubmitter::setEndpointReader (EndpointReader reader) noexcept
{
    endpointReader.store (reader);
}

juce::String CrashSubmitter::getConfiguredEndpoint()
{
    const auto reader = endpointReader.load();
    return reader != nullptr ? reader().trim() : juce::String();
}

juce::String CrashSubmitter::withoutBinarySections (const juce::String& report)
{
    // Walked in place over the string's own UTF-8: a report with a core dump can be large.
    const std::string_view text (report.toRawUTF8(), report.getNumBytesAsUTF8());
    juce::MemoryOutputStream kept (text.size());
    bool inBinaryField = false;

    for (size_t start = 0; start < text.size();)
    {
        const auto newLine = text.find ('\n', start);
        const auto end = newLine == std::string_view::npos ? text.size() : newLine + 1;
        const auto line = text.substr (start, end - start);

        // An indented line continues the field above it; any other line starts a new one.
        if (line.front() != ' ' && line.front() != '\t')
            inBinaryField = startsBinaryField (line);

        if (! inBinaryField)
            kept.write (line.data(), line.size());

        start = end;
    }

    return kept.toUTF8();
}

void CrashSubmitter::setPostSink (PostSink sink) noexcept
{
    postSink.store (sink);
}

void CrashSubmitter::setEndingHook (EndingHook hook) noexcept
{
    endingHook.store (hook);
}

void CrashSubmitter::setNetworkLibraryName (const char* fileName) noexcept
{
    networkLibraryName.store (fileName);
}

void CrashSubmitter::resetAcceptedReportCount() noexcept
{
    acceptedReportCount.store (0);
}

int CrashSubmitter::getNumThreadsKilled() noexcept
{
    return numThreadsKilled.load();
}

//==============================================================================
void scanCrashLogs (const juce::String& folderPath)
{
    // Absolute, or from the home folder ("~"); JUCE expands the latter.
    if (! juce::File::isAbsolutePath (folderPath))
        return;

    const juce::File folder (folderPath);

    if (! folder.isDirectory())
        return;

    const auto lastScan = readLastScanTime();
    const auto marker = " " + getProductIdentity().bundleIdentifier;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        const auto& file = entry.getFile();

        if (getFileModificationTimeMs (file) <= lastScan)
            continue;

        const auto text = readCrashReport (file);

        if (text.contains (marker))
        {
            const juce::SharedResourcePointer<CrashSubmitter> submitter;
            submitter->submitReport (text);
        }
    }
}

void submitNewCrashReports()
{
    submitNewCrashReports (juce::StringArray (systemCrashLogFolder));
}

void submitNewCrashReports (const juce::StringArray& folderPaths)
{
    for (const auto& path : folderPaths)
        scanCrashLogs (path);

    juce::MemoryOutputStream stamp;
    stamp.writeInt64 (juce::Time::currentTimeMillis()); // JUCE streams write little-endian

    // A stamp cut short by a full disk would read as none, and every old report would go again.
    if (AtomicFileWriter::replace (getTimeStampFile(), stamp.getData(), stamp.getDataSize()).failed())
        QVF_LOG_MESSAGE (LogLevel::info, "Error writing crash log time stamp tracking file", {});
}
} // namespace qvf
