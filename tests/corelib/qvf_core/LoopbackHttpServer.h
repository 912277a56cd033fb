#pragma once

#include <juce_core/juce_core.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <vector>

namespace qvf::test
{
/** A small HTTP server on 127.0.0.1 (a free port chosen by the system) that records every request
    it receives and answers as the test tells it. It serves one connection at a time on its own
    thread; replies it holds back keep their connection open until released or the server goes.
    Every wait is bounded, and the server stops by itself when destroyed. */
class LoopbackHttpServer : private juce::Thread
{
public:
    struct Request
    {
        juce::String method, path, body;
        juce::StringPairArray headers;

        /** The form fields of the body, in order, decoded. */
        juce::StringPairArray getFields() const
        {
            juce::StringPairArray fields (false);

            for (const auto& pair : juce::StringArray::fromTokens (body, "&", {}))
                fields.set (decode (pair.upToFirstOccurrenceOf ("=", false, false)),
                            decode (pair.fromFirstOccurrenceOf ("=", false, false)));

            return fields;
        }

        /** Form decoding: "+" is a blank, "%XY" a byte; the bytes are UTF-8. */
        static juce::String decode (const juce::String& encoded)
        {
            juce::MemoryOutputStream bytes;
            const auto utf8 = encoded.toStdString();

            for (size_t i = 0; i < utf8.size(); ++i)
            {
                if (utf8[i] == '+')
                    bytes.writeByte (' ');
                else if (utf8[i] == '%' && i + 2 < utf8.size())
                {
                    bytes.writeByte ((char) juce::String (utf8.substr (i + 1, 2)).getHexValue32());
                    i += 2;
                }
                else
                    bytes.writeByte (utf8[i]);
            }

            return bytes.toUTF8();
        }
    };

    enum class Reply
    {
        ok,       // 200 at once
        redirect, // 302 with the given location for the first path, 200 for any other
        stall,    // never answers
        trickle,  // 200 with a long body sent a few bytes every few milliseconds, never all of it
        hold      // answers 200 once release() is called
    };

    LoopbackHttpServer() : juce::Thread ("Loopback HTTP server")
    {
        listener = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt (listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));

        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        address.sin_port = 0;

        socklen_t length = sizeof (address);

        if (::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0
            && ::listen (listener, 16) == 0
            && ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length) == 0)
            port = ntohs (address.sin_port);

        startThread();
    }

    ~LoopbackHttpServer() override
    {
        stopThread (10000);

        for (int fd : heldConnections)
            ::close (fd);

        for (int fd : tricklingConnections)
            ::close (fd);

        ::close (listener);
    }

    int getPort() const noexcept { return port; }

    juce::String getAddress (const juce::String& path = "/report") const
    {
        return "http://127.0.0.1:" + juce::String (port) + path;
    }

    void setReply (Reply newReply, const juce::String& redirectLocation = {})
    {
        const juce::ScopedLock sl (lock);
        reply = newReply;
        location = redirectLocation;
    }

    /** Lets the replies held back so far (and later ones) go out. */
    void release() { released = true; }

    int getNumRequests() const
    {
        const juce::ScopedLock sl (lock);
        return (int) requests.size();
    }

    std::vector<Request> getRequests() const
    {
        const juce::ScopedLock sl (lock);
        return requests;
    }

    /** A loopback address on which nothing listens: connections are refused at once. */
    static juce::String getRefusingAddress()
    {
        const int fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t length = sizeof (address);
        ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address));
        ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length);
        ::close (fd);
        return "http://127.0.0.1:" + juce::String (ntohs (address.sin_port)) + "/report";
    }

    /** A loopback listener whose queue of connections is full and never served: new connections
        hang in their opening handshake until the client gives up. */
    class SaturatedListener
    {
    public:
        SaturatedListener()
        {
            listener = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
            socklen_t length = sizeof (address);
            ::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address));
            ::listen (listener, 0);
            ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length);
            port = ntohs (address.sin_port);

            // With a queue of length 0 one waiting connection fills it; the system then drops the
            // opening packets of any further one.
            filler = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ::connect (filler, reinterpret_cast<sockaddr*> (&address), sizeof (address));
        }

        ~SaturatedListener()
        {
            ::close (filler);
            ::close (listener);
        }

        juce::String getAddress() const { return "http://127.0.0.1:" + juce::String (port) + "/report"; }

    private:
        int listener = -1;
        int port = 0;
        int filler = -1;
    };

private:
    static constexpr const char* okResponse = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";

    void run() override
    {
        while (! threadShouldExit())
        {
            if (released)
                answerHeldConnections();

            // Fast enough that no time-out for a slow reply gives up on it, slow enough that a read of
            // a few kilobytes waits for seconds.
            for (int fd : tricklingConnections)
                sendText (fd, "waiting\n");

            pollfd pending { listener, POLLIN, 0 };

            if (::poll (&pending, 1, 10) <= 0)
                continue;

            const int connection = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

            if (connection >= 0)
                serve (connection);
        }
    }

    void serve (int connection)
    {
        Request request;

        if (! readRequest (connection, request))
        {
            ::close (connection);
            return;
        }

        Reply replyNow;
        juce::String locationNow;

        {
            const juce::ScopedLock sl (lock);
            replyNow = reply;
            locationNow = location;
            requests.push_back (request);
        }

        if (replyNow == Reply::trickle)
        {
            sendText (connection, "HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\nConnection: close\r\n\r\n");
            tricklingConnections.push_back (connection);
            return;
        }

        if (replyNow == Reply::stall || (replyNow == Reply::hold && ! released))
        {
            heldConnections.push_back (connection);
            return;
        }

        if (replyNow == Reply::redirect && getNumRequests() == 1)
            sendText (connection, "HTTP/1.1 302 Found\r\nContent-Length: 0\r\nLocation: " + locationNow
                                      + "\r\nConnection: close\r\n\r\n");
        else
            sendText (connection, okResponse);

        ::close (connection);
    }

    void answerHeldConnections()
    {
        Reply replyNow;

        {
            const juce::ScopedLock sl (lock);
            replyNow = reply;
        }

        if (replyNow != Reply::hold)
            return;

        for (int fd : heldConnections)
        {
            sendText (fd, okResponse);
            ::close (fd);
        }

        heldConnections.clear();
    }

    static void sendText (int fd, const juce::String& text)
    {
        ::send (fd, text.toRawUTF8(), text.getNumBytesAsUTF8(), MSG_NOSIGNAL);
    }

    /** Reads one request, waiting at most a few seconds in all. */
    static bool readRequest (int fd, Request& request)
    {
        juce::MemoryBlock received;
        const auto deadline = juce::Time::getMillisecondCounter() + 5000;
        int headerEnd = -1;
        int contentLength = 0;
        bool continueSent = false;

        for (;;)
        {
            const auto* text = static_cast<const char*> (received.getData());
            const auto size = (int) received.getSize();

            if (headerEnd < 0)
            {
                for (int i = 0; i + 3 < size; ++i)
                {
                    if (text[i] == '\r' && text[i + 1] == '\n' && text[i + 2] == '\r' && text[i + 3] == '\n')
                    {
                        headerEnd = i + 4;
                        parseHead (juce::String::fromUTF8 (text, i), request);
                        contentLength = request.headers["Content-Length"].getIntValue();
                        break;
                    }
                }
            }

            if (headerEnd >= 0)
            {
                if (! continueSent && request.headers["Expect"].equalsIgnoreCase ("100-continue"))
                {
                    sendText (fd, "HTTP/1.1 100 Continue\r\n\r\n");
                    continueSent = true;
                }

                if (size - headerEnd >= contentLength)
                {
                    request.body = juce::String::fromUTF8 (text + headerEnd, contentLength);
                    return true;
                }
            }

            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            pollfd readable { fd, POLLIN, 0 };

            if (::poll (&readable, 1, 50) <= 0)
                continue;

            char buffer[8192];
            const auto bytes = ::recv (fd, buffer, sizeof (buffer), 0);

            if (bytes <= 0)
                return false;

            received.append (buffer, (size_t) bytes);
        }
    }

    static void parseHead (const juce::String& head, Request& request)
    {
        const auto lines = juce::StringArray::fromLines (head);
        const auto requestLine = juce::StringArray::fromTokens (lines[0], " ", {});
        request.method = requestLine[0];
        request.path = requestLine[1];

        for (int i = 1; i < lines.size(); ++i)
            request.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim(),
                                 lines[i].fromFirstOccurrenceOf (":", false, false).trim());
    }

    int listener = -1;
    int port = 0;
    juce::CriticalSection lock;
    Reply reply = Reply::ok;
    juce::String location;
    std::vector<Request> requests;
    std::vector<int> heldConnections;      // server thread only
    std::vector<int> tricklingConnections; // server thread only
    std::atomic<bool> released { false };
};
} // namespace qvf::test
